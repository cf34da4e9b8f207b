/*
 * Checks the row routines against formulas written out one channel at a time. Each blend routine
 * is paired with its model in kVariants, and the exhaustive and the random test run the same loop
 * over both pairs. The blends are called directly, not through the table, so both are tested
 * whichever one this processor gets. The remaining tests use fixed values for the key colour,
 * overlapping copies, counts, fills, the choice of table and colour conversion.
 */
#include "bitmap/Pixels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bitmap/Utils.h"

namespace foliant::bitmap {
namespace {

// The blend formulas, written out channel by channel as plainly as possible.
TovColor PlainModel(TovColor s, TovColor d) {
  const unsigned a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  unsigned out = 255u << 24;
  for (int shift : {0, 8, 16}) {
    const unsigned sc = (s >> shift) & 255, dc = (d >> shift) & 255;
    out |= (sc * a + dc * (255 - a)) / 256 << shift;
  }
  return out;
}

// With weights adding up to 256, white over white stays 255. Alpha is mixed too: 254 over 255
// gives (254 * 254 + 255 * 2) / 256 = 254.
TovColor WideModel(TovColor s, TovColor d) {
  const unsigned a = s >> 24;
  if (a == 0) return d;
  // Needs its own case: the formula would give opaque white over black 255 * 255 / 256 = 254.
  if (a == 255) return s;
  unsigned out = 0;
  for (int shift : {0, 8, 16, 24}) {
    const unsigned sc = (s >> shift) & 255, dc = (d >> shift) & 255;
    out |= (sc * a + dc * (256 - a)) / 256 << shift;
  }
  return out;
}

struct BlendVariant {
  const char* name;
  TRowRoutine row;
  TovColor (*model)(TovColor, TovColor);
};
const BlendVariant kVariants[] = {
    {"plain", rows::BlendPlain, PlainModel},
    {"wide", rows::BlendWide, WideModel},
};

TEST(BlendRowTest, WorkedExamples) {
  struct Case {
    TovColor s, d, plain, wide;
  } cases[] = {
      // Half-transparent red over opaque blue.
      {0x80FF0000, 0xFF0000FF, 0xFF7F007E, 0xBF7F007F},
      // Nearly opaque white over opaque white.
      {0xFEFFFFFF, 0xFFFFFFFF, 0xFFFEFEFE, 0xFEFFFFFF},
      // Alpha 0 leaves the destination, 255 replaces it.
      {0x00123456, 0x80ABCDEF, 0x80ABCDEF, 0x80ABCDEF},
      {0xFF123456, 0x80ABCDEF, 0xFF123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.s << " over " << c.d);
    // Pad to eight pixels so that the wide routine's four-pixel path sees it too.
    for (size_t n : {size_t{1}, size_t{8}}) {
      // In the last two cases all eight pixels are clear or all opaque, so with SSE2 the longer
      // run also takes the skip and copy branches.
      std::vector<TovColor> src(n, c.s), plain(n, c.d), wide(n, c.d);
      rows::BlendPlain(src.data(), plain.data(), static_cast<ptrdiff_t>(n));
      rows::BlendWide(src.data(), wide.data(), static_cast<ptrdiff_t>(n));
      EXPECT_EQ(plain, std::vector<TovColor>(n, c.plain));
      EXPECT_EQ(wide, std::vector<TovColor>(n, c.wide));
    }
  }
}

// Every (alpha, source channel, destination channel) triple, for all four
// channels at once: the red and alpha channels run through all pairs, the
// others through mixed ones.
TEST(BlendRowTest, EveryAlphaAndChannelPairMatchesItsFormula) {
  // The index in these runs is the destination value d, so one call covers all 256 of them for a
  // given a and s.
  std::vector<TovColor> src(256), dst(256), before(256);
  for (const BlendVariant& v : kVariants) {
    SCOPED_TRACE(v.name);
    int mismatches = 0;
    // The limit is tested only between alphas, so the current alpha is finished first; the check
    // below keeps the messages to five for each routine.
    for (unsigned a = 0; a < 256 && mismatches < 5; ++a) {
      for (unsigned s = 0; s < 256; ++s) {
        for (unsigned d = 0; d < 256; ++d) {
          src[d] = a << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5A);
          // Since 7 is odd, d * 7 modulo 256 still takes each value once, in a different order
          // from red.
          dst[d] = d << 24 | d << 16 | (d * 7 & 255) << 8 | (255 - d);
        }
        // The routine overwrites dst, and the model needs the old destination pixels.
        before = dst;
        v.row(src.data(), dst.data(), 256);
        for (unsigned d = 0; d < 256; ++d) {
          const TovColor expected = v.model(src[d], before[d]);
          if (dst[d] != expected && ++mismatches <= 5)
            ADD_FAILURE() << std::hex << src[d] << " over " << before[d] << ": got " << dst[d]
                          << ", formula gives " << expected;
        }
      }
    }
  }
}

// Random runs of every length at unaligned starts, with opaque and clear
// pixels mixed in: the four-pixel path, its shortcuts and the tail all agree
// with the formula and write nothing outside the run.
TEST(BlendRowTest, RandomRunsMatchTheFormulaAndStayInsideTheRun) {
  std::mt19937 rng(7);
  for (const BlendVariant& v : kVariants) {
    SCOPED_TRACE(v.name);
    for (int round = 0; round < 2000; ++round) {
      // Lengths 0 to 39 cover an empty run, tails of one to three pixels, the single four-pixel
      // step and several turns of eight.
      const ptrdiff_t n = static_cast<ptrdiff_t>(rng() % 40);
      const ptrdiff_t offset = static_cast<ptrdiff_t>(rng() % 4);
      // With an offset of at most 3, at least five spare pixels follow the run to show a write
      // past its end.
      std::vector<TovColor> src(static_cast<size_t>(n + 8)), dst(static_cast<size_t>(n + 8));
      const unsigned style = rng() % 4;  // random, all opaque, all clear, mixed
      for (auto& p : src) {
        p = rng();
        const unsigned pick = style == 3 ? rng() % 3 : style;
        if (pick == 1) p |= 0xFF000000u;
        if (pick == 2) p &= 0x00FFFFFFu;
      }
      for (auto& p : dst) p = rng();
      std::vector<TovColor> expected = dst;
      // Only the run is changed in expected, so comparing the whole vectors also checks the pixels
      // on either side of it.
      for (ptrdiff_t i = 0; i < n; ++i) expected[offset + i] = v.model(src[offset + i], dst[offset + i]);
      v.row(src.data() + offset, dst.data() + offset, n);
      ASSERT_EQ(dst, expected) << "length " << n << " offset " << offset;
    }
  }
}

// The SSE2 version of BlendWide finishes its last pixels with this function and the other version
// uses it throughout, so it must agree with the model by itself.
TEST(BlendRowTest, WidePixelReferenceIsTheFormula) {
  std::mt19937 rng(3);
  for (int i = 0; i < 100000; ++i) {
    const TovColor s = rng(), d = rng();
    ASSERT_EQ(rows::BlendWidePixel(s, d), WideModel(s, d));
  }
}

TEST(KeyedRowTest, KeyIgnoresAlphaAndOtherPixelsBecomeOpaque) {
  struct Case {
    TovColor s, expected;
  } cases[] = {
      {0x007F007F, 0x11223344},  // key, alpha 0: destination stays
      {0xFF7F007F, 0x11223344},  // key, alpha 255: destination stays
      {0x807F007F, 0x11223344},
      {0x007F0080, 0xFF7F0080},  // one step off the key
      {0x00FF007F, 0xFFFF007F},
      {0x80000000, 0xFF000000},
  };
  std::vector<TovColor> src, dst, expected;
  for (const Case& c : cases) {
    src.push_back(c.s);
    dst.push_back(0x11223344);
    expected.push_back(c.expected);
  }
  RowRoutines().KeyedRow(src.data(), dst.data(), static_cast<ptrdiff_t>(src.size()));
  EXPECT_EQ(dst, expected);
}

TEST(CopyRowTest, CopiesOverlappingRunsAndIgnoresItself) {
  std::vector<TovColor> row{1, 2, 3, 4, 5, 6};
  // A simple forward loop would read pixels it had already overwritten and give 1, 2, 1, 2, 1, 2.
  rows::Copy(row.data(), row.data() + 2, 4);
  EXPECT_EQ(row, (std::vector<TovColor>{1, 2, 1, 2, 3, 4}));
  rows::Copy(row.data(), row.data(), 6);
  EXPECT_EQ(row, (std::vector<TovColor>{1, 2, 1, 2, 3, 4}));
}

// A negative count converted to an unsigned size would be enormous, so it must be caught first.
// The source and destination values differ, so a stray write by any of the routines would show.
TEST(RowRoutinesTest, CountsOfZeroOrLessTouchNothing) {
  const TovRowRoutines& t = RowRoutines();
  for (ptrdiff_t count : {ptrdiff_t{0}, ptrdiff_t{-1}, ptrdiff_t{-1000}}) {
    std::vector<TovColor> src(4, 0x80FFFFFF), dst(4, 0x12345678);
    t.CopyRow(src.data(), dst.data(), count);
    t.KeyedRow(src.data(), dst.data(), count);
    rows::BlendPlain(src.data(), dst.data(), count);
    rows::BlendWide(src.data(), dst.data(), count);
    t.FillRow(dst.data(), count, 0);
    t.SetAlphaRow(dst.data(), count, 0);
    EXPECT_EQ(dst, std::vector<TovColor>(4, 0x12345678)) << count;
  }
}

TEST(RowRoutinesTest, FillAreaTakesInclusiveBoundsAndSetAlphaKeepsColour) {
  std::vector<TovColor> bits(5 * 4, 0x01020304);
  // Columns 1 to 3 of rows 1 and 2 are filled, six pixels in all.
  RowRoutines().FillArea(bits.data(), 5, 1, 1, 3, 2, 0xAABBCCDD);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(bits[y * 5 + x], (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 0xAABBCCDD : 0x01020304u)
          << x << "," << y;

  // Seven pixels run on past the first row of five: pixel 5 is unfilled, pixel 6 is the first
  // filled one, and pixel 7 must keep its alpha.
  RowRoutines().SetAlphaRow(bits.data(), 7, 0x7F);
  EXPECT_EQ(bits[0], 0x7F020304u);
  EXPECT_EQ(bits[5], 0x7F020304u);
  EXPECT_EQ(bits[6], 0x7FBBCCDDu);
  EXPECT_EQ(bits[7], 0xAABBCCDDu);
}

TEST(RowRoutinesTest, BlendVariantFollowsTheProcessorTest) {
  EXPECT_EQ(ChooseRowRoutines(true).BlendRow, &rows::BlendWide);
  EXPECT_EQ(ChooseRowRoutines(false).BlendRow, &rows::BlendPlain);
  // The table made at program start must match one chosen now for the same processor.
  EXPECT_EQ(RowRoutines().BlendRow, ChooseRowRoutines(HasMmx()).BlendRow);
}

TEST(ColorRefTest, SystemByteOrderBecomesAlphaRedGreenBlue) {
  EXPECT_EQ(TovColorFromColorRef(0x0000FF, 255), 0xFFFF0000u);  // pure red
  EXPECT_EQ(TovColorFromColorRef(0x0000FF, 128), 0x80FF0000u);
  // From the low byte up, the value holds red 0x56, green 0x34 and blue 0x12, so red and blue
  // change places.
  EXPECT_EQ(TovColorFromColorRef(0x123456, 0), 0x00563412u);
}

}  // namespace
}  // namespace foliant::bitmap
