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

TEST(NarrowText, ReplaceAllScansOnBehindEachReplacement) {
  struct Case {
    const char *text, *from, *to, *want;
  } cases[] = {
      {"a%2f%2fb", "%2f", "/", "a//b"},
      // The inserted text is not scanned again: no endless growth.
      {"aa", "a", "aa", "aaaa"},
      {"xyx", "x", "x", "xyx"},
      {"abc", "", "z", "abc"},
      // A replacement that forms a new occurrence with what follows stays.
      {"%%2f2f", "%2f", "", "%2f"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.want) << c.text;
}

TEST(NarrowText, LowerAsciiLowersAsciiLettersOnly) {
  EXPECT_EQ(LowerAscii("Pics/Pic.PNG"), "pics/pic.png");
  // Bytes above 0x7F are left to the code page's own rules.
  EXPECT_EQ(LowerAscii("\xC4\xD6@[`{Z"), "\xC4\xD6@[`{z");
}

}  // namespace
}  // namespace foliant
