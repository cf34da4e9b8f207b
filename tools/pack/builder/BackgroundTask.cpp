/*
 * Runs the given work on a thread of its own, stores the sentence or error text it ends with, and
 * then tells the owner, whose destructor waits for the thread.
 */
#include "tools/pack/builder/BackgroundTask.h"

#include <exception>

namespace foliant::pack::builder {

TBackgroundTask::TBackgroundTask(TWork Work, std::function<void()> Finished) {
  FThread = std::thread([this, Work = std::move(Work), Finished = std::move(Finished)] {
    std::string outcome;
    bool failed = false;
    // An exception that left the thread's function would end the program.
    try {
      outcome = Work(FStop);
    } catch (const std::exception& e) {
      outcome = e.what();
      failed = true;
    } catch (...) {
      outcome = "an unknown error";
      failed = true;
    }
    {
      std::lock_guard<std::mutex> hold(FLock);
      FOutcome = std::move(outcome);
      FFailed = failed;
    }
    // Set after the outcome is stored, so whoever sees Done reads the final result.
    FDone = true;
    if (Finished) Finished();
  });
}

TBackgroundTask::~TBackgroundTask() {
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

bool TBackgroundTask::Failed() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FFailed;
}

std::string TBackgroundTask::Outcome() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FOutcome;
}

}  // namespace foliant::pack::builder
