#include "base/NarrowText.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(NarrowText, IgnoresLetterCaseOfTheCodePage) {
  EXPECT_TRUE(AnsiSameText("book.swf", "BOOK.SWF"));
  EXPECT_TRUE(AnsiSameText("\xC4pfel.jpg", "\xE4PFEL.JPG"));  // Äpfel / äPFEL in Windows-1252
  EXPECT_TRUE(AnsiSameText("", ""));
  EXPECT_FALSE(AnsiSameText("book.swf", "book.swf "));
  EXPECT_FALSE(AnsiSameText("book.swf", "book.sw"));
  EXPECT_FALSE(AnsiSameText("a", "b"));
}

TEST(NarrowText, Cp1252FoldsExactlyItsLetterPairs) {
  for (int c = 0; c < 256; ++c) {
    const unsigned char lower = Cp1252ToLower(static_cast<unsigned char>(c));
    const bool isUpper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
                         c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F;
    EXPECT_EQ(lower != c, isUpper) << c;
    EXPECT_EQ(Cp1252ToLower(lower), lower) << c;  // lower case is a fixed point
  }
  EXPECT_EQ(Cp1252ToLower(0xD7), 0xD7);  // the multiplication sign is no letter
  EXPECT_EQ(Cp1252ToLower(0x9F), 0xFF);
}

}  // namespace
}  // namespace foliant
