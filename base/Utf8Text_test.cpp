/*
 * Round-trips characters of each encoded length and checks that malformed bytes are refused.
 */
#include "base/Utf8Text.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(Utf8Text, WritesAndReadsEveryLength) {
  const std::u32string characters = {U'A', U'\u00E9', U'\u0416', U'\uFF21', U'\U0001F600'};
  std::string text;
  for (char32_t c : characters) AppendUtf8(text, c);
  EXPECT_EQ(text, "A\xC3\xA9\xD0\x96\xEF\xBC\xA1\xF0\x9F\x98\x80");
  std::u32string back;
  ASSERT_TRUE(DecodeUtf8(text, back));
  EXPECT_EQ(back, characters);
}

TEST(Utf8Text, RefusesBytesThatAreNoUtf8) {
  // In turn: a byte that begins nothing, a lead without its continuation, an overlong slash, the
  // surrogate U+D800, the value 0x110000, and a three-byte form cut after two.
  for (std::string_view bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    std::u32string out;
    EXPECT_FALSE(DecodeUtf8(bad, out)) << testing::PrintToString(std::string(bad));
  }
}

}  // namespace
}  // namespace foliant
