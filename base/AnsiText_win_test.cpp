// Wide text and the ANSI code page of the test process (1252 under Wine's
// default locale).
#include "base/AnsiText.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(AnsiText, RoundTripsWhatTheCodePageHolds) {
  const std::wstring wide = L"Caf\u00e9 \u00c6ther, pages/p1.png";
  EXPECT_EQ(AnsiToWide(WideToAnsi(wide)), wide);
}

TEST(AnsiText, CharactersTheCodePageLacksBecomeItsDefaultNotALookAlike) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs code page 1252";
  // U+0100 (A with macron) would fit to "A" by best fit; it must not.
  EXPECT_EQ(WideToAnsi(L"\u0100b"), "?b");
  EXPECT_EQ(WideToAnsi(L"\u00e9"), "\xe9");
}

TEST(AnsiText, EmptyAndNullBstrAreEmpty) {
  EXPECT_EQ(WideToAnsi(L""), "");
  EXPECT_EQ(AnsiToWide(""), L"");
  EXPECT_EQ(BstrView(nullptr), L"");
}

}  // namespace
}  // namespace foliant
