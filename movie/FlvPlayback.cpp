#include "movie/FlvPlayback.h"

#include <algorithm>

#include "base/Errors.h"

namespace foliant::movie {

const wchar_t* FLVSkinFileName(TovFLVSkins Skin) {
  switch (Skin) {
    case TovFLVSkins::flvclearskin: return L"clearoverall.swf";
    case TovFLVSkins::flvsteelskin: return L"steel.swf";
    case TovFLVSkins::flvmojaveskin: return L"mojave.swf";
    case TovFLVSkins::flvnoneskin: break;
  }
  return L"";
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
