/*
 * Exercises the helpers that depend only on their arguments, so no player, window or resource is
 * needed. Skin and video names are compared with literals. The level test compares the whole movie
 * string, so a write outside the level's byte shows up as a mismatch.
 */
#include "movie/FlvPlayback.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"

namespace foliant::movie {
namespace {

TEST(FlvPlayback, EachSkinHasItsFileAndNoneHasNone) {
  struct Case {
    TovFLVSkins skin;
    const wchar_t* file;
  };
  const Case cases[] = {{TovFLVSkins::flvclearskin, L"clearoverall.swf"},
                        {TovFLVSkins::flvsteelskin, L"steel.swf"},
                        {TovFLVSkins::flvmojaveskin, L"mojave.swf"},
                        {TovFLVSkins::flvnoneskin, L""}};
  for (const Case& c : cases) EXPECT_STREQ(FLVSkinFileName(c.skin), c.file) << int(c.skin);
}

TEST(FlvPlayback, VideoNamesUseForwardSlashesOnly) {
  EXPECT_EQ(FLVVideoName(L"clips\\intro.flv"), L"clips/intro.flv");
  // Replacement is one for one: a doubled backslash becomes two slashes and is not collapsed.
  EXPECT_EQ(FLVVideoName(L"C:\\v\\\\a.flv"), L"C:/v//a.flv");
  EXPECT_EQ(FLVVideoName(L"http://host/a.flv"), L"http://host/a.flv");
}

// A volume movie whose level bytes (99..102) hold 85, 1, 2, 3 and whose
// other bytes are all distinct from their neighbours' values.
std::string VolumeMovie(size_t size) {
  std::string movie(size, '\0');
  for (size_t i = 0; i < size; ++i) movie[i] = static_cast<char>(i * 7 + 1);
  movie.replace(0, 3, "FWS");
  // Without the size check, sizes 99 to 102 would grow to 103 here and no longer be too short, and
  // smaller ones would make replace throw std::out_of_range.
  if (size >= 103) movie.replace(99, 4, std::string("\x55\x01\x02\x03", 4));
  return movie;
}

TEST(FlvPlayback, OnlyTheLevelsLowByteChanges) {
  struct Case {
    int level;
    char byte;
  };
  // 0x1FF is 511; its low 8 bits are 0xFF.
  const Case cases[] = {{40, 40}, {0, 0}, {100, 100}, {0x1FF, static_cast<char>(0xFF)}};
  const std::string original = VolumeMovie(167);
  for (const Case& c : cases) {
    std::string expected = original;
    expected[99] = c.byte;
    EXPECT_EQ(VolumeMovieAt(original, c.level), expected) << c.level;
  }
  // 103 is offset 99 plus the four level bytes, the shortest length accepted.
  const std::string smallest = VolumeMovie(103);
  EXPECT_EQ(static_cast<uint8_t>(VolumeMovieAt(smallest, 40)[99]), 40);
}

TEST(FlvPlayback, AMovieWithoutRoomForTheLevelRaises) {
  for (size_t size : {0u, 99u, 102u}) EXPECT_THROW(VolumeMovieAt(VolumeMovie(size), 40), Exception) << size;
}

}  // namespace
}  // namespace foliant::movie
