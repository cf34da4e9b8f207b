#include <windows.h>

#include "base/Errors.h"
#include "movie/FlvPlayback.h"

namespace foliant::movie {

std::string LoadVolumeMovie() {
  static constexpr char kName[] = "SETVOLUME";
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(module, kName, MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) throw EResNotFound(kName);
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace foliant::movie
