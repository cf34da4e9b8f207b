#include "bitmap/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace foliant::bitmap {
namespace {

TEST(RectTest, WidthHeightAndEmptiness) {
  struct Case {
    TRect r;
    int32_t width, height;
    bool empty;
  } cases[] = {
      {{0, 0, 4, 3}, 4, 3, false},
      {{-5, -5, 10, 10}, 15, 15, false},
      {{2, 2, 2, 9}, 0, 7, true},
      {{2, 2, 9, 2}, 7, 0, true},
      {{5, 0, 1, 3}, -4, 3, true},
      // The extent does not fit in 32 bits: not empty for all that.
      {{INT32_MIN, 0, INT32_MAX, 1}, -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom);
    EXPECT_EQ(RectWidth(c.r), c.width);
    EXPECT_EQ(RectHeight(c.r), c.height);
    EXPECT_EQ(RectEmpty(c.r), c.empty);
  }
}

TEST(MmxTest, DecidedByIdentificationFamilyAndFeatureBit) {
  struct Case {
    bool exists;
    uint32_t signature, features;
    bool mmx;
  } cases[] = {
      {true, 0x00000543, 0x00800000, true},    // family 5
      {true, 0x00A00F00, 0x00800000, true},    // family 15, extended bits ignored
      {true, 0x00000480, 0x00800000, false},   // family 4
      {true, 0x00010400, 0x00800000, false},   // only the low 4 bits of the family field count
      {true, 0x00000600, 0x007FFFFF, false},   // bit 23 clear
      {false, 0x00000600, 0x00800000, false},  // no identification instruction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.signature << " " << c.features);
    EXPECT_EQ(MmxFromIdentification(c.exists, c.signature, c.features), c.mmx);
  }
}

#if defined(__x86_64__)
TEST(MmxTest, EveryX8664ProcessorHasIt) { EXPECT_TRUE(HasMmx()); }

// After MMX work the x87 stack is marked full: without EMMS the next
// long double calculation gives a NaN.
TEST(MmxTest, ClearMmxStateLetsFloatingPointFollow) {
  asm volatile("pxor %%mm0, %%mm0" ::: "mm0");
  ClearMmxState();
  volatile long double x = 1.5L;
  const long double y = x * 2.0L;
  EXPECT_EQ(y, 3.0L);
}
#endif

}  // namespace
}  // namespace foliant::bitmap
