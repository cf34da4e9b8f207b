// The reader against a file that another process holds exclusively.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "base/testing/ChildProcess.h"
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
  // The holder signals through a second file next to the book, since the book itself cannot be
  // probed without disturbing the lock.
  THolder(const std::string& file, int milliseconds) {
    FReady = file + ".ready";
    // A ready file left from an earlier run would end the wait below before the lock exists.
    std::filesystem::remove(FReady);
    FProcess = std::make_unique<foliant::testing::TChildProcess>(
        GetAppDirFile("hold_file_exclusively.exe"),
        "\"" + file + "\" " + std::to_string(milliseconds) + " \"" + FReady + "\"");
    const auto start = Clock::now();
    while (!std::filesystem::exists(FReady)) {
      // Gives up after 20 seconds so that a holder that fails to start does not hang the test run.
      if (Clock::now() - start > 20s) throw std::runtime_error("the holder never got the file");
      std::this_thread::sleep_for(10ms);
    }
  }
  ~THolder() {
    // Must come before the removal, so that the holder is finished when its ready file goes.
    FProcess.reset();  // waits for the holder to end
    std::filesystem::remove(FReady);
  }

 private:
  std::unique_ptr<foliant::testing::TChildProcess> FProcess;
  std::string FReady;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(LockedBook, ShortLockIsWaitedFor) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS"}}));
  // Declared after the book, so it is destroyed first and the lock is gone before the temporary
  // file is cleaned up.
  THolder holder(book.Path(), 2000);
  const auto start = Clock::now();
  TExeExtReader reader(book.Path());
  const double waited = SecondsSince(start);
  EXPECT_EQ(reader.Count(), 2);
  // The clock starts only after the ready file is seen, when part of the 2 seconds may have
  // passed. The bound is therefore well below 2.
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
  // Stays below the 10 seconds of the lock, so the answer must come from the reader giving up and
  // not from the lock ending.
  EXPECT_LT(waited, 8.0);
}

TEST(SharedBook, OthersMayReadAndWriteWhileTheReaderHasItOpen) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS"}}));
  // Windows refuses a second opening unless its share mode admits the access already granted, so
  // the reader must itself allow writers.
  HANDLE writer = CreateFileA(book.Path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  auto stream = GetExeItemStream("BOOK.SWF", book.Path());
  // Closed before the assertion, which would leave the test and the handle open.
  CloseHandle(writer);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->View(), "FWS");
}

}  // namespace
}  // namespace foliant::payload
