/*
 * Checks the path helpers on literal names, so no such files need exist.
 */
#include "base/AppPath.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(AppPath, AddPathDelimiter) {
  EXPECT_EQ(AddPathDelimiter("C:\\Books"), "C:\\Books\\");
  EXPECT_EQ(AddPathDelimiter("C:\\Books\\"), "C:\\Books\\");
  // A lone backslash would name the root of the current drive.
  EXPECT_EQ(AddPathDelimiter(""), "");
}

TEST(AppPath, ExtractFilePathKeepsTheLastDelimiter) {
  EXPECT_EQ(ExtractFilePath("C:\\Books\\reader.exe"), "C:\\Books\\");
  // A colon ends the path part too, so the drive is kept.
  EXPECT_EQ(ExtractFilePath("C:reader.exe"), "C:");
  EXPECT_EQ(ExtractFilePath("reader.exe"), "");
  EXPECT_EQ(AddPathDelimiter(ExtractFilePath("C:\\Books\\reader.exe")) + "log.txt", "C:\\Books\\log.txt");
}

}  // namespace
}  // namespace foliant
