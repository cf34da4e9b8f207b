// Letter case by the rules of the chosen code page.
#include "base/CodePage.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(LetterCaseKey, PairsTheCodePagesOwnLetters) {
  const struct {
    unsigned codePage;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {1252, "\xC9t\xE9.png", "\xE9T\xC9.PNG", true},  // Été, éTÉ
      {1252, "\x8A", "\x9A", true},                    // Š š
      {1252, "\x8C", "\x9C", true},                    // Œ œ
      {1252, "\x9F", "\xFF", true},                    // Ÿ ÿ
      {1252, "\xD7", "\xF7", false},                   // × ÷: no letters
      {1252, "\xDF", "ss", false},                     // ß is one letter, not two
      {1251, "\xC6", "\xE6", true},                    // Ж ж
      {1251, "\x80", "\x90", true},                    // Ђ ђ, where 1252 has € and nothing
      {1251, "\xD7", "\xF7", true},                    // Ч ч, where 1252 has × ÷
      {1251, "\x9F", "\xFF", false},                   // џ я, where 1252 has Ÿ ÿ
      {1250, "\xA3", "\xB3", true},                    // Ł ł
      {1253, "\xC1", "\xE1", true},                    // Α α
      {1252, "A", "B", false},
  };
  for (const auto& c : cases) {
    const auto a = LetterCaseKey(c.a, c.codePage);
    const auto b = LetterCaseKey(c.b, c.codePage);
    ASSERT_TRUE(a && b) << c.codePage << " " << c.a;
    EXPECT_EQ(*a == *b, c.same) << c.codePage << ": " << ::testing::PrintToString(c.a) << " "
                                << ::testing::PrintToString(c.b);
  }
  EXPECT_EQ(LetterCaseKey("", 1252), std::string());
}

// A name goes into the code page only as bytes that read back as the same
// characters, never as a look-alike of one the code page lacks.
TEST(Utf8ToCodePage, WritesOnlyWhatReadsBackTheSame) {
  const struct {
    unsigned codePage;
    const char* utf8;
    std::optional<std::string> bytes;
  } cases[] = {
      {932, "\xE3\x82\xBD", "\x83\x5C"},        // ソ, whose second byte is 5C
      {932, "\xC2\xA5", std::nullopt},            // ¥, not 5C: Windows reads that as a backslash
      {932, "\xE3\x80\x9C", std::nullopt},        // 〜, not 81 60: that reads back as ～
      {932, "\xE2\x80\x96", std::nullopt},        // ‖, not 81 61: that reads back as ∥
      {1252, "\xC3\x89t\xC3\xA9", "\xC9t\xE9"},   // Été
      {1252, "\xE2\x88\x9E", std::nullopt},        // ∞, which 1252 lacks
      {1258, "a\xC3\xA0", "a\xE0"},                // aà: 1258 reads its last letter only once the text ends
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage), c.bytes) << c.codePage << " " << c.utf8;
    if (c.bytes) {
      EXPECT_EQ(CodePageToUtf8(*c.bytes, c.codePage), c.utf8) << c.codePage << " " << c.utf8;
    }
  }
}

}  // namespace
}  // namespace foliant
