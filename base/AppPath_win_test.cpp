/*
 * Checks the running program's name against the file name this test expects to have, then letter
 * case beyond ASCII.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "base/NarrowText.h"
#include "base/AppPath.h"

namespace foliant {
namespace {

TEST(AppPathOnWindows, NamesTheRunningProgramAndItsDirectory) {
  const std::string self = GetAppFileName();
  ASSERT_GT(self.size(), 4u);
  const std::string program = "\\base_win_tests.exe";
  ASSERT_GT(self.size(), program.size());
  EXPECT_TRUE(AnsiSameText(self.substr(self.size() - program.size()), program)) << self;
  const std::string log = GetAppDirFile("log.txt");
  // The + 1 keeps the backslash that begins program: only 18 of its 19 characters are cut.
  EXPECT_EQ(log, self.substr(0, self.size() - program.size() + 1) + "log.txt");
}

TEST(AppPathOnWindows, LetterCaseFollowsTheUsersLocale) {
  EXPECT_TRUE(AnsiSameText("EXECONFIG.XML", "ExeConfig.xml"));
  // C4 and E4 are capital and small a-umlaut in code page 1252.
  EXPECT_TRUE(AnsiSameText("\xC4pfel", "\xE4PFEL"));
  EXPECT_FALSE(AnsiSameText("book.swf", "book.swf "));
}

}  // namespace
}  // namespace foliant
