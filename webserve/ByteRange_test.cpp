/*
 * Runs a table of header values and item sizes through ByteRangeOf and compares the outcome,
 * offset and count of each row.
 */
#include "webserve/ByteRange.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

TEST(ByteRange, OneRangeIsServedAsAskedAnythingElseWhole) {
  using O = TRangeOutcome;
  struct Case {
    const char* Header;
    int64_t Size;
    TRangeOutcome Outcome;
    int64_t First, Count;
  };
  // Byte 999 is the last of 1000, so "999-999" gives one byte while "1000-" is unsatisfiable. The
  // twenty-digit start exceeds the parser's limit of 18 digits, so it counts as unparsed and gives
  // Whole, not Unsatisfiable.
  const Case cases[] = {
      {"", 1000, O::Whole, 0, 1000},
      {"bytes=0-99", 1000, O::Part, 0, 100},
      {"bytes=500-", 1000, O::Part, 500, 500},
      {"bytes=999-999", 1000, O::Part, 999, 1},
      {"bytes=-100", 1000, O::Part, 900, 100},
      {"bytes=-5000", 1000, O::Part, 0, 1000},
      {"bytes=990-2000", 1000, O::Part, 990, 10},
      {"bytes=1000-", 1000, O::Unsatisfiable, 0, 0},
      {"bytes=-0", 1000, O::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, O::Unsatisfiable, 0, 0},
      {"bytes=5-1", 1000, O::Whole, 0, 1000},
      {"bytes=0-1,5-6", 1000, O::Whole, 0, 1000},
      {"items=0-1", 1000, O::Whole, 0, 1000},
      {"bytes=a-b", 1000, O::Whole, 0, 1000},
      {"bytes=-", 1000, O::Whole, 0, 1000},
      {"bytes=99999999999999999999-", 1000, O::Whole, 0, 1000},
  };
  for (const Case& c : cases) {
    const TByteRange r = ByteRangeOf(c.Header, c.Size);
    EXPECT_EQ(r.Outcome, c.Outcome) << c.Header;
    // First and Count carry meaning only for Whole and Part, so the zeros in unsatisfiable rows
    // are not compared.
    if (r.Outcome != O::Unsatisfiable) {
      EXPECT_EQ(r.First, c.First) << c.Header;
      EXPECT_EQ(r.Count, c.Count) << c.Header;
    }
  }
}

}  // namespace
}  // namespace foliant::webserve
