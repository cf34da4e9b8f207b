#pragma once
// The identity of the file a name points to now, as TReadOnlyFile::Identity
// tells it for an open file: what a served book is compared by at every
// request, to see whether it was replaced or rewritten.

#include <filesystem>
#include <optional>

#include "payload/ReadOnlyFile.h"

namespace foliant::pack::serve {

// None when there is no such file or the system cannot tell.
std::optional<payload::TFileIdentity> IdentityOfName(const std::filesystem::path& Path);

}  // namespace foliant::pack::serve
