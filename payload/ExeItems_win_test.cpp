// A book reading its own payload: the probe program with items appended,
// started as a process of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/AppPath.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

namespace fs = std::filesystem;

std::string ProbeImage() {
  return foliant::testing::ReadWholeFile(fs::path(ExtractFilePath(GetAppFileName())) / "payload_probe.exe");
}

DWORD RunAndWait(const fs::path& program) {
  std::wstring command = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program.string() << ": error " << GetLastError();
    return 0xFFFFFFFF;
  }
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::string BookImage() {
  return testing::BookBytes({"book.swf=1\r\n", "FWS movie"}, true, ProbeImage());
}

TEST(RunningBook, FindsItsOwnItems) {
  testing::TTempFile book(BookImage(), "book.exe");
  EXPECT_EQ(RunAndWait(book.FsPath()), 0u);
}

TEST(RunningBook, PlainProgramHasNone) {
  testing::TTempFile plain(ProbeImage(), "plain.exe");
  EXPECT_EQ(RunAndWait(plain.FsPath()), 1u);
}

}  // namespace
}  // namespace foliant::payload
