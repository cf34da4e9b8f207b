// The reader against a file that another process holds exclusively.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/AppPath.h"
#include "payload/ExeExtReader.h"
#include "payload/ExeItems.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts the holder process and returns once it holds the file.
class THolder {
 public:
  THolder(const std::string& file, int milliseconds) {
    FReady = file + ".ready";
    // A marker left by an earlier run would end the wait below too early.
    std::filesystem::remove(FReady);
    std::string command = "\"" + AddPathDelimiter(ExtractFilePath(GetAppFileName())) +
                          "hold_file_exclusively.exe\" \"" + file + "\" " + std::to_string(milliseconds) +
                          " \"" + FReady + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA takes a writable command line, hence data() on a non-const string.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &FProcess))
      throw std::runtime_error("cannot start the holder: " + command);
    // The process handle stays open for the destructor to wait on.
    CloseHandle(FProcess.hThread);
    const auto start = Clock::now();
    while (!std::filesystem::exists(FReady)) {
      if (Clock::now() - start > 20s) throw std::runtime_error("the holder never got the file");
      std::this_thread::sleep_for(10ms);
    }
  }
  ~THolder() {
    // The tests declare the book before the holder, so this wait runs before the temporary file is
    // destroyed.
    WaitForSingleObject(FProcess.hProcess, 30000);
    CloseHandle(FProcess.hProcess);
    std::filesystem::remove(FReady);
  }

 private:
  PROCESS_INFORMATION FProcess{};
  std::string FReady;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(LockedBook, ShortLockIsWaitedFor) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS"}}));
  THolder holder(book.Path(), 2000);
  const auto start = Clock::now();
  TExeExtReader reader(book.Path());
  const double waited = SecondsSince(start);
  EXPECT_EQ(reader.Count(), 2);
  // The lock lasts 2 s: more than 1 s shows that the constructor waited, less than 4.5 s that it
  // got in before the five-second limit.
  EXPECT_GT(waited, 1.0);
  EXPECT_LT(waited, 4.5);
}

TEST(LockedBook, LongLockGivesAnEmptyReaderAfterFiveSeconds) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS"}}));
  THolder holder(book.Path(), 10000);
  const auto start = Clock::now();
  EXPECT_EQ(GetExeItemStream("book.swf", book.Path()), nullptr);  // an empty reader names nothing
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 4.9);
  // The lock lasts 10 s, so returning within 8 s means that the lookup gave up while the file was
  // still held.
  EXPECT_LT(waited, 8.0);
}

TEST(SharedBook, OthersMayReadAndWriteWhileTheReaderHasItOpen) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS"}}));
  // The writer is open first, so the reader's own open can succeed only if it shares write access.
  HANDLE writer = CreateFileA(book.Path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // The upper-case name must still find book.swf.
  auto stream = GetExeItemStream("BOOK.SWF", book.Path());
  // Closed before the assertion, which would leave the test at once on failure and leak the
  // handle.
  CloseHandle(writer);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->View(), "FWS");
}

}  // namespace
}  // namespace foliant::payload
