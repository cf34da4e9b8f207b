# The player's own movies: the one list that every other place is made
# from (the movies tools/swf makes, the resources foliant.exe carries, the
# names the binding and the book's server serve, the FLV code's skins).
# Each entry is NAME:LANGUAGE: the movie's file is NAME.swf, its RCDATA
# resource NAME in upper case, in that resource language. The order is
# meaningful: the playback movie, its three skins in the order of
# TovFLVSkins (clear, steel, mojave), the volume movie.
set(FOLIANT_MOVIE_LIST
  "flvplayback:0x09, 0x01"
  "clearoverall:0x09, 0x01"
  "steel:0, 0"
  "mojave:0, 0"
  "setvolume:0, 0")

set(FOLIANT_MOVIE_NAMES)
set(FOLIANT_MOVIE_RESOURCES "")
set(narrow_names "")
set(wide_files "")
foreach(entry ${FOLIANT_MOVIE_LIST})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 language)
  string(TOUPPER ${name} resource)
  list(APPEND FOLIANT_MOVIE_NAMES ${name})
  string(APPEND FOLIANT_MOVIE_RESOURCES "LANGUAGE ${language}\n${resource} RCDATA \"@FOLIANT_MOVIES_DIR@/${name}.swf\"\n")
  string(APPEND narrow_names "\"${name}\", ")
  string(APPEND wide_files "L\"${name}.swf\", ")
endforeach()
list(LENGTH FOLIANT_MOVIE_NAMES movie_count)

# A header for the code: written again only when the list changes.
set(FOLIANT_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${FOLIANT_GENERATED_INCLUDE}/names/PlayerMovies.h CONTENT [[
#pragma once
// Made by cmake/PlayerMovies.cmake from the list of the player's movies; not
// to be edited. Their order: the playback movie, its three skins in the
// order of TovFLVSkins, the volume movie.

#include <array>
#include <string_view>

namespace foliant::names {

// Their resource names in lower case, which are their files' names without
// ".swf" as well.
inline constexpr std::array<std::string_view, @movie_count@> kPlayerMovies{@narrow_names@};
// Their files' names, as a movie asks for them.
inline constexpr std::array<std::wstring_view, @movie_count@> kPlayerMovieFiles{@wide_files@};
inline constexpr size_t kPlaybackMovieIndex = 0;
inline constexpr size_t kFirstSkinIndex = 1;
inline constexpr size_t kVolumeMovieIndex = @movie_count@ - 1;

}  // namespace foliant::names
]] @ONLY)
