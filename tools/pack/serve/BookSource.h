#pragma once
// The book a server reads from: a book executable, or an author's book
// folder taken as foliant-pack build would pack it. Either way a name is
// found only among the entries of a directory, read once into a table,
// letter case ignored by the book's code page as the player compares names:
// no name ever reaches the file system. Find may be called from any thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "payload/ExeItems.h"

namespace foliant::pack::serve {

class TBookSource {
 public:
  virtual ~TBookSource() = default;
  // The item of this name (narrow, in the book's code page) and where its
  // bytes lie; none when no entry names it or it cannot be opened.
  virtual std::optional<payload::TExeItemRegion> Find(const std::string& Name) const = 0;
};

// A book executable, checked as the player checks it (digest included):
// raises the reader's own message for a damaged book, and a message of the
// tool's own for a missing file or one without items. The book stays open and
// its directory is read now; a book replaced or rewritten later is read
// again (and checked) at the first request that finds it changed.
std::unique_ptr<TBookSource> OpenBookFile(const std::filesystem::path& Book, unsigned CodePage);

// A book folder: its files as build lists them (names in the code page,
// the same refusals), listed once now. Each item is its file, opened when
// asked for.
std::unique_ptr<TBookSource> OpenBookFolder(const std::filesystem::path& Dir, unsigned CodePage);

}  // namespace foliant::pack::serve
