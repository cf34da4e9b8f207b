/*
 * Checks, against the running test program itself, how its own path is found and how names are
 * compared without regard to letter case.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "base/NarrowText.h"
#include "payload/AppPath.h"

namespace foliant {
namespace {

TEST(AppPathOnWindows, NamesTheRunningProgramAndItsDirectory) {
  const std::string self = GetAppFileName();
  ASSERT_GT(self.size(), 4u);
  // The name with its backslash is 22 characters; cutting 21 below keeps the backslash.
  EXPECT_TRUE(AnsiSameText(self.substr(self.size() - 22), "\\payload_win_tests.exe")) << self;
  const std::string log = GetAppDirFile("log.txt");
  EXPECT_EQ(log, self.substr(0, self.size() - 21) + "log.txt");
}

TEST(AppPathOnWindows, LetterCaseFollowsTheUsersLocale) {
  EXPECT_TRUE(AnsiSameText("EXECONFIG.XML", "ExeConfig.xml"));
  // These bytes are the two cases of one umlaut in code page 1252.
  EXPECT_TRUE(AnsiSameText("\xC4pfel", "\xE4PFEL"));
  EXPECT_FALSE(AnsiSameText("book.swf", "book.swf "));
}

}  // namespace
}  // namespace foliant
