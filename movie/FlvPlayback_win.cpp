#include <windows.h>

#include <cctype>
#include <string>

#include "base/Errors.h"
#include "movie/FlvPlayback.h"

namespace foliant::movie {

std::string LoadVolumeMovie() {
  // The resource's name in upper case, as the resource script names it and
  // errors tell it (the lookup itself ignores letter case).
  std::string name(names::kPlayerMovies[names::kVolumeMovieIndex]);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* const kName = name.c_str();
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(module, kName, MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) throw EResNotFound(kName);
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace foliant::movie
