// The PNG writer's files, read back chunk by chunk with zlib.
#include "tools/pack/web/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "tools/pack/web/testing/PngRead.h"

namespace foliant::pack::web {
namespace {

TEST(PngWriter, WritesPixelsThatReadBackWithValidChunks) {
  // Four pixels with differing alpha, one fully transparent, so that swapped channels or rows
  // would show. The explicit lengths keep the zero bytes.
  const std::string rgba = std::string("\x01\x02\x03\x04\xff\x00\x00\x80", 8) + std::string("\x10\x20\x30\x40", 4) +
                           std::string("\x00\x00\x00\x00", 4);
  const std::string png = PngFromRgba(2, 2, rgba);
  const testing::TPngPicture read = testing::ReadRgbaPng(png);  // checks every CRC
  EXPECT_EQ(read.Width, 2u);
  EXPECT_EQ(read.Height, 2u);
  EXPECT_EQ(read.Rgba, rgba);
  // A second call must give identical bytes, not just equal pixels.
  EXPECT_EQ(PngFromRgba(2, 2, rgba), png);
}

TEST(PngWriter, RefusesPixelsOfAnotherSize) {
  // One byte short of the 2 * 2 * 4 = 16 needed.
  EXPECT_THROW(PngFromRgba(2, 2, std::string(15, '\0')), std::invalid_argument);
  // No bytes is the right amount for a width of 0, so it is the check on the sides that refuses
  // this.
  EXPECT_THROW(PngFromRgba(0, 1, ""), std::invalid_argument);
}

}  // namespace
}  // namespace foliant::pack::web
