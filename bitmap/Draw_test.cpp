/*
 * Tests column mapping, clipping, refusals, filling and the alpha scan with fixed cases, then
 * compares DrawPixels with a slow model on random draws. ModelDraw works out every destination
 * pixel on its own, with no column table and no reuse of rows, so a mistake in those shortcuts
 * shows up as a difference. The blend result depends on which routine the table holds, so the
 * tests look at RowRoutines().BlendRow to choose between the plain and the wide expectation.
 */
#include "bitmap/Draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace foliant::bitmap {
namespace {

// A surface in a vector, each pixel numbered by its position unless told
// otherwise.
struct Surface {
  int32_t width, height;
  std::vector<TovColor> pixels;

  // Different pixels hold different values, so a copy from the wrong place is noticed: in a
  // surface ten wide, pixel (3, 2) is 0xFF000017, that is 2 * 10 + 3 = 23.
  Surface(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<TovColor>(i);
  }
  // The view borrows the vector's memory and is valid only while the vector lives and isn't
  // resized.
  TovPixels View() { return {pixels.data(), width, height}; }
  TovColor At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// In "2 to 4" the scale is 1/3, and offsets 0 to 3 give 0, 0.33, 0.67 and just over 1, truncated
// to 0, 0, 0, 1; rounding to nearest would give 0, 0, 1, 1. In "to width 1, odd" the middle of
// columns 3 to 5 is (3 + 6 - 1) / 2 = 4.
TEST(StretchColumnsTest, ScaleIsAFloatAndTheProductIsTruncated) {
  struct Case {
    const char* name;
    TovDestRect d;
    TRect s;
    int64_t clipLeft, clipWidth;
    std::vector<int64_t> columns;
  } cases[] = {
      {"2 to 4", {0, 0, 4, 1}, {0, 0, 2, 1}, 0, 4, {0, 0, 0, 1}},
      {"4 to 2", {0, 0, 2, 1}, {0, 0, 4, 1}, 0, 2, {0, 3}},
      // 1.3333334f * 3 is just above 4.
      {"5 to 4", {0, 0, 4, 1}, {0, 0, 5, 1}, 0, 4, {0, 1, 2, 4}},
      {"to width 1", {7, 0, 8, 1}, {0, 0, 4, 1}, 7, 1, {1}},
      {"to width 1, odd", {0, 0, 1, 1}, {3, 0, 6, 1}, 0, 1, {4}},
      {"source offset", {0, 0, 4, 1}, {3, 0, 5, 1}, 0, 4, {3, 3, 3, 4}},
      {"clipped on the left", {-2, 0, 3, 1}, {0, 0, 9, 1}, 0, 3, {4, 6, 8}},
      // 2^25 + 3 as a float is 2^25 + 4, one past the last column: kept inside.
      {"scale rounded up past the source", {0, 0, 2, 1}, {0, 0, 33554436, 1}, 0, 2, {0, 33554435}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StretchColumns(c.d, c.s, c.clipLeft, c.clipWidth), c.columns);
  }
}

// With D at (-3, -2), destination pixel (0, 0) shows source pixel (3, 2). Only 7 columns and 8
// rows are covered, and the rest must keep the background value.
TEST(DrawPixelsTest, DestinationOffLeftAndTopCopiesFromTheMatchingSourcePixel) {
  Surface src(10, 10), dst(10, 10);
  for (auto& p : dst.pixels) p = 0x12345678;
  DrawPixels(src.View(), dst.View(), TovDrawMode::Copy, DestRectAt(-3, -2, {0, 0, 10, 10}), {0, 0, 10, 10});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(dst.At(x, y), (x < 7 && y < 8) ? src.At(x + 3, y + 2) : 0x12345678u) << x << "," << y;
}

TEST(DrawPixelsTest, DrawsNothingForSourcesOutsideOrEmptyAndDestinationsMissed) {
  struct Case {
    const char* name;
    TovDestRect d;
    TRect s;
  } cases[] = {
      {"source starts left of the bitmap", {0, 0, 10, 10}, {-1, 0, 9, 10}},
      {"source starts above", {0, 0, 10, 10}, {0, -1, 10, 9}},
      {"source past the right edge", {0, 0, 10, 10}, {1, 0, 11, 10}},
      {"source past the bottom, stretched", {0, 0, 5, 5}, {0, 0, 10, 11}},
      {"empty source", {0, 0, 10, 10}, {4, 4, 4, 8}},
      {"inverted source", {0, 0, 10, 10}, {6, 0, 2, 10}},
      {"destination right of the bitmap", {10, 0, 20, 10}, {0, 0, 10, 10}},
      {"destination above", {0, -10, 10, 0}, {0, 0, 10, 10}},
      {"empty destination", {3, 3, 3, 3}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TovDrawMode mode : {TovDrawMode::Copy, TovDrawMode::Keyed, TovDrawMode::Blend}) {
      Surface src(10, 10), dst(10, 10);
      // Half-transparent white would change the destination in each of the three modes, so an
      // unchanged surface proves that nothing was drawn.
      for (auto& p : src.pixels) p = 0x80FFFFFF;
      const std::vector<TovColor> before = dst.pixels;
      DrawPixels(src.View(), dst.View(), mode, c.d, c.s);
      EXPECT_EQ(dst.pixels, before);
    }
  }
}

TEST(DrawPixelsTest, EmptySurfacesOnEitherSideAreLeftAlone) {
  Surface src(4, 4), dst(4, 4);
  const std::vector<TovColor> before = dst.pixels;
  // An empty source fails because S reaches past its 0 x 0 size; below, an empty destination clips
  // D to nothing. Neither call gets as far as the null Bits.
  DrawPixels(TovPixels{}, dst.View(), TovDrawMode::Copy, {0, 0, 4, 4}, {0, 0, 4, 4});
  DrawPixels(src.View(), TovPixels{}, TovDrawMode::Copy, {0, 0, 4, 4}, {0, 0, 4, 4});
  EXPECT_EQ(dst.pixels, before);
}

// The drawing rule written out pixel by pixel, the way the bitmap describes
// it, to check the row-by-row routines against.
TovColor WideModel(TovColor s, TovColor d) {
  const unsigned a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  unsigned out = 0;
  for (int shift : {0, 8, 16, 24})
    out |= (((s >> shift) & 255) * a + ((d >> shift) & 255) * (256 - a)) / 256 << shift;
  return out;
}

// Here the weights add up to 255 while the divisor stays 256, so results come out slightly lower
// than in WideModel, and alpha is set to 255 instead of being mixed.
TovColor PlainModel(TovColor s, TovColor d) {
  const unsigned a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  unsigned out = 255u << 24;
  for (int shift : {0, 8, 16})
    out |= (((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a)) / 256 << shift;
  return out;
}

// No clamp is needed as in TAxisMap: with the small extents drawn here the float's rounding error
// is a tiny fraction of a column, so truncation can't pass the last one.
int64_t ModelIndex(int64_t offset, int64_t first, int64_t end, int64_t destExtent) {
  if (destExtent <= 1) return (first + end - 1) / 2;
  const float scale = static_cast<float>(end - first - 1) / static_cast<float>(destExtent - 1);
  return static_cast<int64_t>(std::trunc(double(offset) * double(scale) + double(first)));
}

void ModelDraw(const Surface& src, Surface& dst, TovDrawMode mode, const TovDestRect& d, const TRect& s) {
  if (s.Right <= s.Left || s.Bottom <= s.Top) return;
  if (s.Left < 0 || s.Top < 0 || s.Right > src.width || s.Bottom > src.height) return;
  // Both extents must match. If only one does, its axis goes through ModelIndex with scale 1, or
  // the middle of a single column, and gets the same index.
  const bool sameSize = d.Right - d.Left == s.Right - s.Left && d.Bottom - d.Top == s.Bottom - s.Top;
  // Must follow the routine that DrawPixels will really use, or each blended round would be judged
  // by the wrong formula.
  const bool wide = RowRoutines().BlendRow == &rows::BlendWide;
  for (int64_t y = std::max<int64_t>(d.Top, 0); y < std::min<int64_t>(d.Bottom, dst.height); ++y) {
    for (int64_t x = std::max<int64_t>(d.Left, 0); x < std::min<int64_t>(d.Right, dst.width); ++x) {
      const int64_t sx = sameSize ? s.Left + x - d.Left : ModelIndex(x - d.Left, s.Left, s.Right, d.Right - d.Left);
      const int64_t sy = sameSize ? s.Top + y - d.Top : ModelIndex(y - d.Top, s.Top, s.Bottom, d.Bottom - d.Top);
      const TovColor p = src.At(static_cast<int>(sx), static_cast<int>(sy));
      TovColor& out = dst.pixels[static_cast<size_t>(y * dst.width + x)];
      switch (mode) {
        case TovDrawMode::Copy: out = p; break;
        case TovDrawMode::Keyed: if ((p & 0xFFFFFF) != KeyColor) out = p | 0xFF000000u; break;
        case TovDrawMode::Blend: out = wide ? WideModel(p, out) : PlainModel(p, out); break;
      }
    }
  }
}

// Random sizes, positions and modes, stretched and not, partly outside the
// destination: the row routines, the column table and the reuse of rows give
// what the pixel-by-pixel rule gives.
TEST(DrawPixelsTest, RandomDrawsMatchThePixelByPixelRule) {
  // The fixed seed repeats the same draws in each run, so the round number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(11);
  // Both ends are included.
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  for (int round = 0; round < 3000; ++round) {
    Surface src(range(1, 12), range(1, 12)), dst(range(1, 12), range(1, 12));
    for (auto& p : src.pixels) {
      p = rng();
      // A random pixel would hardly ever hit the key colour, be fully opaque or be fully clear, so
      // each is forced about a quarter of the time. Clearing comes last and wins over opaque.
      if (rng() % 4 == 0) p = (p & 0xFF000000u) | KeyColor;
      if (rng() % 4 == 0) p |= 0xFF000000u;
      if (rng() % 4 == 0) p &= 0x00FFFFFFu;
    }
    for (auto& p : dst.pixels) p = rng();
    // The right and bottom edges are drawn afterwards because they depend on the left and top: S
    // is at least one pixel in size and stays inside the source.
    TRect s{range(0, src.width - 1), range(0, src.height - 1), 0, 0};
    s.Right = range(s.Left + 1, src.width);
    s.Bottom = range(s.Top + 1, src.height);
    TovDestRect d{range(-6, dst.width), range(-6, dst.height), 0, 0};
    // About a third of the rounds keep the source's size, to reach the unstretched path that
    // random extents would seldom meet.
    if (rng() % 3 == 0) {
      d.Right = d.Left + (s.Right - s.Left);
      d.Bottom = d.Top + (s.Bottom - s.Top);
    } else {
      d.Right = d.Left + range(1, 20);
      d.Bottom = d.Top + range(1, 20);
    }
    const TovDrawMode mode = static_cast<TovDrawMode>(rng() % 3);

    // Copied before either draw, since keyed and blended results depend on the pixels already
    // there.
    Surface expected = dst;
    ModelDraw(src, expected, mode, d, s);
    DrawPixels(src.View(), dst.View(), mode, d, s);
    ASSERT_EQ(dst.pixels, expected.pixels)
        << "round " << round << " mode " << int(mode) << " S " << s.Left << "," << s.Top << "," << s.Right
        << "," << s.Bottom << " D " << d.Left << "," << d.Top << "," << d.Right << "," << d.Bottom;
  }
}

// No pixel starts out as the fill value, so counting it counts the filled pixels. "Partly outside"
// clips to columns 2 and 3 of row 0, which makes 2.
TEST(FillRectPixelsTest, ClipsToTheSurface) {
  struct Case {
    const char* name;
    TRect r;
    int filled;
  } cases[] = {
      {"covering and beyond", {-5, -5, 10, 10}, 16},
      {"partly outside", {2, -1, 9, 1}, 2},
      {"right of the bitmap", {4, 0, 8, 4}, 0},
      {"below the bitmap", {0, 4, 4, 9}, 0},
      {"inverted", {3, 3, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(4, 4);
    FillRectPixels(s.View(), c.r, 0xCAFEBABE, false);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), 0xCAFEBABE), c.filled);
  }
}

TEST(FillRectPixelsTest, BlendsWhenTheSurfaceBlends) {
  Surface s(3, 2);
  for (auto& p : s.pixels) p = 0xFF0000FF;
  FillRectPixels(s.View(), {1, 0, 5, 1}, 0x80FF0000, true);
  // Red is 255 * 128 / 256 = 127 in both. Blue is 255 * 128 / 256 = 127 in the wide form but 255 *
  // 127 / 256 = 126 in the plain one.
  const TovColor blended = RowRoutines().BlendRow == &rows::BlendWide ? 0xBF7F007F : 0xFF7F007E;
  EXPECT_EQ(s.pixels, (std::vector<TovColor>{0xFF0000FF, blended, blended, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
}

TEST(HasPartialAlphaTest, OnlyAlphasStrictlyBetweenZeroAnd255Count) {
  struct Case {
    std::vector<TovColor> pixels;
    bool partial;
  } cases[] = {
      {{0x00FFFFFF, 0xFF000000, 0x00000000, 0xFFFFFFFF}, false},
      {{0x00FFFFFF, 0xFF000000, 0x80000000, 0xFFFFFFFF}, true},
      {{0x01000000}, true},
      {{0xFE000000}, true},
  };
  // The loop variable isn't const because TovPixels needs a pointer to writable pixels.
  for (auto& c : cases) {
    EXPECT_EQ(HasPartialAlpha({c.pixels.data(), static_cast<int32_t>(c.pixels.size()), 1}), c.partial);
  }
  EXPECT_FALSE(HasPartialAlpha(TovPixels{}));
}

}  // namespace
}  // namespace foliant::bitmap
