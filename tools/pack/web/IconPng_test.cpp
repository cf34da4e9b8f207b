// A book's icon for the shelf's index: which image is shown, and bitmaps of
// every depth drawn with their masks.
#include "tools/pack/web/IconPng.h"

#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "tools/pack/web/testing/PngRead.h"

namespace foliant::pack::web {
namespace {

using resources::TIconImage;

// An image with no bytes: enough for ShelfIconImage, which looks at width and depth alone. A side
// of 0 stands for 256.
TIconImage Sized(uint8_t side, uint16_t bits, bool png = false) {
  TIconImage image;
  image.Width = image.Height = side;
  image.BitCount = bits;
  image.Png = png;
  return image;
}

// The cases in turn: none reaches 64, so the widest wins; 64 is preferred to 256; depth decides
// between two of 64; 256 is taken when the other is too small; a lone small image is still shown.
TEST(IconPng, ShowsTheSmallestImageAtLeastTheIndexsSideElseTheWidest) {
  const struct {
    std::vector<TIconImage> Images;
    size_t Shown;
  } cases[] = {
      {{Sized(16, 32), Sized(32, 32), Sized(48, 32)}, 2},
      {{Sized(0, 32, true), Sized(64, 8), Sized(48, 32)}, 1},
      {{Sized(64, 8), Sized(64, 32), Sized(128, 32)}, 1},
      {{Sized(0, 32, true), Sized(32, 32)}, 0},
      {{Sized(16, 4)}, 0},
  };
  // Addresses are compared, so the result must be that very element of the vector and not an equal
  // one.
  for (const auto& c : cases) EXPECT_EQ(ShelfIconImage(c.Images), &c.Images[c.Shown]) << c.Shown;
  EXPECT_EQ(ShelfIconImage({}), nullptr);
}

// A 2x2 icon bitmap: its header, palette, colour rows (bottom up) and mask
// (bottom up, the top-left pixel transparent).
TIconImage Bitmap(uint16_t bits, std::string palette, std::string bottomRow, std::string topRow) {
  TIconImage image;
  image.Width = image.Height = 2;
  image.BitCount = bits;
  std::string& b = image.Bytes;
  AppendLe32(b, 40);
  AppendLe32(b, 2);
  // Twice the picture's 2 rows, since the mask's rows are counted too.
  AppendLe32(b, 4);
  AppendLe16(b, 1);
  AppendLe16(b, bits);
  // Zeros for bytes 16 to 31, which leaves compression at 0 and puts the palette count at byte 32,
  // where IconImagePng reads it.
  b += std::string(16, '\0');
  // Two entries for the test palette; an empty one gives 0, which the depths above 8 bits do not
  // use.
  AppendLe32(b, static_cast<uint32_t>(palette.size() / 4));
  AppendLe32(b, 0);
  b += palette + bottomRow + topRow;
  b += std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8);  // mask rows: bottom clear, top-left set
  return image;
}

TEST(IconPng, DrawsBitmapsOfEveryDepthWithTheirMasks) {
  // Palette entries are stored blue, green, red and a spare byte, while the expected pixels are
  // red, green, blue, alpha. Lengths are given because the literals hold zero bytes.
  const std::string palette("\x00\x00\xff\x00\x00\xff\x00\x00", 8);  // red, green
  const std::string red("\xff\x00\x00\xff", 4), green("\x00\xff\x00\xff", 4);
  const std::string clearRed("\xff\x00\x00\x00", 4);
  // Except at 8 bits, where the top row is green then red, the picture is red, red over red,
  // green. The mask clears the top-left pixel in each case but the one with its own alpha, where
  // that pixel stays opaque and the bottom-left keeps 0x80.
  const struct {
    const char* What;
    TIconImage Image;
    std::string Rgba;  // top row first
  } cases[] = {
      {"1 bit", Bitmap(1, palette, std::string("\x40\0\0\0", 4), std::string(4, '\0')),
       clearRed + red + red + green},
      {"4 bits", Bitmap(4, palette, std::string("\x01\0\0\0", 4), std::string("\x00\0\0\0", 4)),
       clearRed + red + red + green},
      {"8 bits", Bitmap(8, palette, std::string("\x00\x01\0\0", 4), std::string("\x01\x00\0\0", 4)),
       std::string("\x00\xff\x00\x00", 4) + red + red + green},
      {"24 bits", Bitmap(24, "", std::string("\x00\x00\xff\x00\xff\x00\0\0", 8), std::string("\x00\x00\xff\x00\x00\xff\0\0", 8)),
       clearRed + red + red + green},
      {"32 bits, its own alpha", Bitmap(32, "", std::string("\x00\x00\xff\x80\x00\xff\x00\xff", 8), std::string("\x00\x00\xff\xff\x00\x00\xff\xff", 8)),
       red + red + std::string("\xff\x00\x00\x80", 4) + green},
      {"32 bits, no alpha: the mask's", Bitmap(32, "", std::string("\x00\x00\xff\x00\x00\xff\x00\x00", 8), std::string("\x00\x00\xff\x00\x00\x00\xff\x00", 8)),
       clearRed + red + red + green},
  };
  for (const auto& c : cases) {
    const auto png = IconImagePng(c.Image);
    ASSERT_TRUE(png) << c.What;
    // Comparing decoded pixels, not PNG bytes, leaves the test independent of how zlib packs them.
    const testing::TPngPicture picture = testing::ReadRgbaPng(*png);
    EXPECT_EQ(picture.Width, 2u) << c.What;
    EXPECT_EQ(picture.Rgba, c.Rgba) << c.What;
  }
}

TEST(IconPng, GivesNothingForABitmapItCannotDraw) {
  const std::string palette("\x00\x00\xff\x00\x00\xff\x00\x00", 8);
  // Index 5 in a palette of 2 entries; the length is right, so it is refused while drawing.
  TIconImage indexOutside = Bitmap(8, palette, std::string("\x05\0\0\0", 4), std::string(4, '\0'));
  TIconImage cut = Bitmap(24, "", std::string(8, '\0'), std::string(8, '\0'));
  // The colour rows need 2 * 8 = 16 bytes after the header and only 10 are left.
  cut.Bytes.resize(40 + 10);
  TIconImage sixteen = Bitmap(16, "", std::string(4, '\0'), std::string(4, '\0'));
  TIconImage compressed = Bitmap(24, "", std::string(8, '\0'), std::string(8, '\0'));
  // Byte 16 is the lowest of the compression field, which becomes 1.
  compressed.Bytes[16] = 1;
  TIconImage noHeader;
  // Two bytes, too short for the header to be read at all.
  noHeader.Bytes = "BM";
  for (const TIconImage* image : {&indexOutside, &cut, &sixteen, &compressed, &noHeader})
    EXPECT_EQ(IconImagePng(*image), std::nullopt);
  TIconImage png;
  png.Png = true;
  // Not a complete PNG: the bytes must come back untouched, without being parsed.
  png.Bytes = "\x89PNG as it is";
  EXPECT_EQ(IconImagePng(png), png.Bytes);
}

}  // namespace
}  // namespace foliant::pack::web
