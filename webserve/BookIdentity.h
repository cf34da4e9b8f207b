#pragma once
// What a served book's name points to now, asked at every request to see
// whether the book was replaced or rewritten: its identity as
// TReadOnlyFile::Identity tells it for an open file.
//
// Where a file held open cannot be replaced by a plain rename (Windows: a
// rename over it is refused unless the system has POSIX semantics; the
// handle's sharing only lets it be moved aside), the server does not hold
// the book between requests, so that any program may rebuild it while it is
// served: there the name is opened for each request and that handle serves
// it. Elsewhere the book is held open and the name costs one stat.

#include <filesystem>
#include <memory>
#include <optional>

#include "base/ReadOnlyFile.h"

namespace foliant::webserve {

struct TNamedBook {
  TFileIdentity Identity;
  std::shared_ptr<const TReadOnlyFile> File;  // null where the held file serves
};

// None when there is no such file or the system cannot tell.
std::optional<TNamedBook> LookAtName(const std::filesystem::path& Path);

// Whether the book may stay open between requests.
extern const bool kHoldBookOpen;

}  // namespace foliant::webserve
