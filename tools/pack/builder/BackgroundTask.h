#pragma once
// Work that runs on a thread of its own while a window stays responsive: a
// book being made, a web edition being written. The work sees whether it
// was asked to stop; what it did, or why it failed, is kept for the window
// to read once Finished has told it.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace foliant::pack::builder {

class TBackgroundTask {
 public:
  // Work returns what it did, in a sentence, or raises. Finished is called
  // on the task's thread once Work is over (a window posts itself a
  // message from it).
  using TWork = std::function<std::string(const std::atomic<bool>& Stop)>;
  TBackgroundTask(TWork Work, std::function<void()> Finished);
  // Asks the work to stop and waits for it.
  ~TBackgroundTask();
  TBackgroundTask(const TBackgroundTask&) = delete;
  TBackgroundTask& operator=(const TBackgroundTask&) = delete;

  void Stop() { FStop = true; }
  bool StopAsked() const { return FStop; }
  bool Done() const { return FDone; }

  // Once Done: whether the work raised, and its sentence or the error's text.
  bool Failed() const;
  std::string Outcome() const;

 private:
  std::atomic<bool> FStop{false};
  std::atomic<bool> FDone{false};
  mutable std::mutex FLock;
  bool FFailed = false;
  std::string FOutcome;
  std::thread FThread;
};

}  // namespace foliant::pack::builder
