// A book reading its own payload: the probe program with items appended,
// started as a process of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/ChildProcess.h"
#include "base/AppPath.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

namespace fs = std::filesystem;

std::string ProbeImage() {
  return foliant::testing::ReadWholeFile(fs::path(ExtractFilePath(GetAppFileName())) / "payload_probe.exe");
}

std::string BookImage() {
  return testing::BookBytes({"book.swf=1\r\n", "FWS movie"}, true, ProbeImage());
}

TEST(RunningBook, FindsItsOwnItems) {
  testing::TTempFile book(BookImage(), "book.exe");
  EXPECT_EQ(foliant::testing::RunAndWait(book.Path()), 0u);
}

TEST(RunningBook, PlainProgramHasNone) {
  testing::TTempFile plain(ProbeImage(), "plain.exe");
  EXPECT_EQ(foliant::testing::RunAndWait(plain.Path()), 1u);
}

}  // namespace
}  // namespace foliant::payload
