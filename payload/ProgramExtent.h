#pragma once
// Where a Windows program's own bytes end in its file: after its last
// section, its symbol table and its strings, and its signature. A book's
// payload (and web reader) lies beyond; a bare player has nothing there.

#include <cstdint>
#include <optional>

#include "base/ReadOnlyFile.h"

namespace foliant::payload {

// None when the file's headers are not a Windows program's.
std::optional<int64_t> ProgramExtent(const TReadOnlyFile& file);

}  // namespace foliant::payload
