// The player's own movies (tools/swf) read as the stand-in control reads any
// movie: header, stage, frames and background.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "standin/swf/SwfReader.h"

namespace standin::swf {
namespace {

std::vector<uint8_t> ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an empty
  // vector, which the caller checks for. Binary mode matters on Windows, where text mode would
  // alter line-end bytes.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PlayerMovies, EachReadsWithItsStageAndFrames) {
  struct Case {
    const char* File;
    bool Compressed;
    uint8_t Version;
    int32_t Width;
    uint16_t Frames;
  };
  const Case cases[] = {
      {"flvplayback.swf", true, 8, 550, 2}, {"clearoverall.swf", true, 8, 720, 1},
      {"steel.swf", true, 8, 720, 1},       {"mojave.swf", true, 8, 720, 1},
      {"setvolume.swf", false, 6, 550, 2},
  };
  for (const Case& c : cases) {
    // Adds the file name to any failure below, since all cases share the same lines.
    SCOPED_TRACE(c.File);
    const std::vector<uint8_t> bytes = ReadFile(std::string(FOLIANT_MOVIES_DIR "/") + c.File);
    ASSERT_FALSE(bytes.empty());
    const ReadResult r = ReadMovie(bytes);
    // ASSERT leaves the test at once, which protects the dereferences below but also skips the
    // remaining cases. The EXPECT checks carry on.
    ASSERT_TRUE(r.Movie) << r.Error;
    EXPECT_EQ(r.Movie->Compressed, c.Compressed);
    EXPECT_EQ(r.Movie->Version, c.Version);
    EXPECT_EQ(r.Movie->StageWidth, c.Width);
    // Height and frame rate are the same for all five movies, so they are not part of Case.
    EXPECT_EQ(r.Movie->StageHeight, 400);
    EXPECT_DOUBLE_EQ(r.Movie->FrameRate, 12.0);
    EXPECT_EQ(r.Movie->FrameCount, c.Frames);
    EXPECT_TRUE(r.Movie->Background);
    EXPECT_TRUE(r.Movie->FrameOneUrls.empty());
  }
}

}  // namespace
}  // namespace standin::swf
