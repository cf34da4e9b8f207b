#include "tools/pack/builder/BackgroundTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <stdexcept>

namespace foliant::pack::builder {
namespace {

// Waits until the task's Finished has been called.
class TFinishedFlag {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard<std::mutex> hold(FLock);
      FFinished = true;
      FChanged.notify_all();
    };
  }
  bool Wait() {
    std::unique_lock<std::mutex> hold(FLock);
    return FChanged.wait_for(hold, std::chrono::seconds(20), [this] { return FFinished; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FFinished = false;
};

TEST(BackgroundTask, KeepsWhatTheWorkDidOrWhyItFailed) {
  struct Case {
    const char* what;
    TBackgroundTask::TWork work;
    bool failed;
    std::string outcome;
  };
  const Case cases[] = {
      {"done", [](const std::atomic<bool>&) { return std::string("made"); }, false, "made"},
      {"raised", [](const std::atomic<bool>&) -> std::string { throw std::runtime_error("book.swf is missing"); }, true,
       "book.swf is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFinishedFlag finished;
    TBackgroundTask task(c.work, finished.Callback());
    ASSERT_TRUE(finished.Wait());
    EXPECT_TRUE(task.Done());
    EXPECT_EQ(task.Failed(), c.failed);
    EXPECT_EQ(task.Outcome(), c.outcome);
  }
}

// Work that only ends when asked to: Stop asks it, and so does the task's
// end, which waits for it.
TEST(BackgroundTask, StopAsksTheWorkToEnd) {
  const auto untilStopped = [](const std::atomic<bool>& stop) -> std::string {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    throw std::runtime_error("stopped");
  };
  TFinishedFlag finished;
  TBackgroundTask task(untilStopped, finished.Callback());
  EXPECT_FALSE(task.Done());
  task.Stop();
  ASSERT_TRUE(finished.Wait());
  EXPECT_EQ(task.Outcome(), "stopped");
  { TBackgroundTask dropped(untilStopped, nullptr); }  // returns only once the work has ended
}

}  // namespace
}  // namespace foliant::pack::builder
