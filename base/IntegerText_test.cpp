/*
 * Checks ParseIntegerText against a table of texts with their values and a table of texts that
 * must give nullopt, then IntegerTextOr for both outcomes. Failures print the text in quotes, so
 * that blanks show.
 */
#include "base/IntegerText.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

struct Case {
  const char* text;
  std::optional<int32_t> value;
};

TEST(IntegerText, ReadsTheDocumentedForms) {
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {"-7", -7},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"  -0x7FFFFFFF", -2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", INT32_MIN},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.value) << '"' << c.text << '"';
}

// $FFFFFFFF must be refused, not read as -1. The value of twenty nines exceeds even 64 bits, so it
// would catch a parser that tests the range only after the last digit.
TEST(IntegerText, RefusesEverythingElse) {
  const char* invalid[] = {
      "",       " ",          "-",           "$",          "0x",        "x",
      "3 ",     "3\t",        "\t3",         "3a",         "a3",        "b=3",
      "- 3",    "+-3",        "1.0",         "1e3",        "$G",        "0x1G",
      "2147483648", "-2147483649", "$80000000", "$FFFFFFFF", "99999999999999999999",
  };
  for (const char* text : invalid) EXPECT_EQ(ParseIntegerText(text), std::nullopt) << '"' << text << '"';
}

TEST(IntegerText, FallsBackToTheCallersDefault) {
  EXPECT_EQ(IntegerTextOr("oops", 765), 765);
  EXPECT_EQ(IntegerTextOr("12", 765), 12);
}

}  // namespace
}  // namespace foliant
