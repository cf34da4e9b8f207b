#pragma once
// FLV video and the sound level. The control plays no FLV file by itself:
// the player loads a playback movie the program carries and tells it, in
// variables, which video to play, with which skin and how loud. The level of
// ordinary movies is set by a tiny volume movie, patched with the level and
// loaded into layer 1.

#include <cstddef>
#include <cstdint>
#include <string>

#include "names/PlayerMovies.h"

namespace foliant::movie {

enum class TovFLVSkins : uint8_t { flvclearskin, flvsteelskin, flvmojaveskin, flvnoneskin };

// The movie that plays FLV video, loaded by this bare name so that the
// binding serves it from the program's resources.
inline constexpr const wchar_t* kFLVPlaybackMovie =
    names::kPlayerMovieFiles[names::kPlaybackMovieIndex].data();

// The playback movie's variables.
inline constexpr wchar_t kFLVContentPath[] = L"flv.contentPath";
inline constexpr wchar_t kFLVSkin[] = L"flv.skin";
inline constexpr wchar_t kFLVVolume[] = L"flv.volume";

// The skin movie the playback movie draws its controls with, by the bare
// name the binding serves from the resources; empty for no skin.
const wchar_t* FLVSkinFileName(TovFLVSkins Skin);

// A video name as the playback movie takes it: every "\" becomes "/".
std::wstring FLVVideoName(std::wstring Name);

// The volume movie keeps its level as a 32-bit little-endian integer at this
// offset; only the low byte is ever written.
inline constexpr size_t kVolumeLevelOffset = 99;

// The volume movie with its level's byte set to the low 8 bits of Level.
// A movie too short to hold the level raises.
std::string VolumeMovieAt(std::string Movie, int Level);

#ifdef _WIN32
// The volume movie the running program carries, its RCDATA resource
// SETVOLUME, whole; EResNotFound when it has none.
std::string LoadVolumeMovie();
#endif

}  // namespace foliant::movie
