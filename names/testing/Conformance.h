#pragma once
// The conformance table of a book's names (names/conformance.json): which
// answer a name gets from the player and from the web. Read by the tests of
// every reader of such names, each answering the rows its own way.

#include <string>
#include <vector>

namespace foliant::names::testing {

// Names in the table are UTF-8; books are in this code page.
inline constexpr unsigned kConformanceCodePage = 1252;

struct TConformanceRow {
  std::string What;
  std::vector<std::string> Book;    // directory lines, "name=item" (UTF-8)
  std::vector<std::string> Beside;  // files beside the book (UTF-8)
  std::string Asked;                // as the movie asks for it (UTF-8)
  bool Bare = false;                // passed without the player's virtual base
  std::string Player;               // "item N", "movie NAME", "local", "download", "none"
  std::string Web;
};

std::vector<TConformanceRow> ConformanceRows();

// The row's directory as the book carries it: its lines in the code page,
// each ended by CR LF.
std::string DirectoryText(const TConformanceRow& Row);

// The path a browser asks for when a movie below "/book/" asks for a name:
// cut at "?" or "#", tabs and line breaks dropped, "\" as "/", "." and ".."
// parts folded, and what a path may not hold percent-escaped (a "%" stays).
std::string BrowserPath(const std::string& Asked);

}  // namespace foliant::names::testing
