#include <windows.h>

#include "tools/pack/ExtractNames.h"

namespace foliant::pack {

// Symbolic links, junctions and every other reparse point that names
// another place; files that merely carry a reparse point of another kind
// (deduplicated or cloud files) are no links.
bool IsLink(const std::filesystem::path& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(found.dwReserved0);
}

}  // namespace foliant::pack
