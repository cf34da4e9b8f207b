#pragma once
// The book a server reads from: a book executable here; a program may give
// the server a source of its own (foliant-pack serves an author's book
// folder as build would pack it). Either way a name is found only among the
// entries of a directory, read once into a table (NameTable.h), letter case
// ignored by the book's code page as the player compares names: no name ever
// reaches the file system. Find may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "payload/ExeItems.h"
#include "webserve/ServeError.h"

namespace foliant::webserve {

class TBookSource {
 public:
  virtual ~TBookSource() = default;
  // The item of this name (narrow, in the book's code page) and where its
  // bytes lie; none when no entry names it or it cannot be opened.
  virtual std::optional<payload::TExeItemRegion> Find(const std::string& Name) const = 0;
};

// A book executable, checked as the player checks it (digest included):
// raises the reader's own message for a damaged book, and an EServeError for
// a missing file or one without items. The book stays open and
// its directory is read now; a book replaced or rewritten later is read
// again (and checked) at the first request that finds it changed. A request
// otherwise costs one look at the book's identity, however young the book:
// one written moments ago is read once more when it has settled.
std::unique_ptr<TBookSource> OpenBookFile(const std::filesystem::path& Book, unsigned CodePage);
// The same with the wall clock given (nanoseconds since 1970-01-01 UTC, as
// TFileIdentity::WriteTime tells a file's write time).
std::unique_ptr<TBookSource> OpenBookFile(const std::filesystem::path& Book, unsigned CodePage,
                                          std::function<int64_t()> WallClock);

}  // namespace foliant::webserve
