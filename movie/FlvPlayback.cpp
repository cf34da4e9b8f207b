#include "movie/FlvPlayback.h"

#include <algorithm>

#include "base/Errors.h"

namespace foliant::movie {

const wchar_t* FLVSkinFileName(TovFLVSkins Skin) {
  // The skins follow the playback movie in the list, in the enumeration's
  // order; "none" comes after them.
  static_assert(static_cast<size_t>(TovFLVSkins::flvnoneskin) == 3);
  if (Skin == TovFLVSkins::flvnoneskin) return L"";
  return names::kPlayerMovieFiles[names::kFirstSkinIndex + static_cast<size_t>(Skin)].data();
}

std::wstring FLVVideoName(std::wstring Name) {
  std::replace(Name.begin(), Name.end(), L'\\', L'/');
  return Name;
}

std::string VolumeMovieAt(std::string Movie, int Level) {
  if (Movie.size() < kVolumeLevelOffset + 4)
    throw Exception("The volume movie is too short to hold its level (" + std::to_string(Movie.size()) + " bytes)");
  Movie[kVolumeLevelOffset] = static_cast<char>(static_cast<uint8_t>(Level & 0xFF));
  return Movie;
}

}  // namespace foliant::movie
