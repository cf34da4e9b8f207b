#pragma once
// Names the player will never serve: those the movie asks for that the book
// lacks, and those whose extension the player does not accept (an upper-case
// one among them). Warnings only: a string in a movie may be anything.

#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/check/BookCheck.h"
#include "tools/pack/check/SwfStrings.h"

namespace foliant::pack::check {

// A name of the book: in the book's code page, and as a message shows it.
struct TBookName {
  std::string Narrow;
  std::string Shown;
};

// Files that systems leave in folders unasked (desktop.ini, Thumbs.db,
// .DS_Store), by a name's last part: no author's mistake.
bool IsSystemLeftover(std::string_view name);

// The movie's strings that look like names of the book's files: a plain
// relative name (a leading "./" dropped, a query after "?" cut off) whose
// extension, in any letter case, is one the player accepts. In the book's
// code page, each once, in the order the movie holds them.
std::vector<std::string> AskedNames(const TMovieStrings& movie, unsigned codePage);

// Warnings for the asked names the book lacks (compared as the player
// compares names; the player's own movies it serves itself) or that it
// will never serve, each naming book.swf.
std::vector<TCheckFinding> CheckAskedNames(const std::vector<std::string>& asked, const std::vector<TBookName>& items,
                                           unsigned codePage);

// Warnings for the book's names the player will never serve, each naming
// the file; the systems' leftovers aside.
std::vector<TCheckFinding> CheckServedNames(const std::vector<TBookName>& items);

}  // namespace foliant::pack::check
