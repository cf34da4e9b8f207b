#pragma once
// What the tests of the finished player share: a book started as its own
// process with its main window, waits on a condition, and the small
// readings of windows, files and the registry they make.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/testing/ChildProcess.h"

namespace foliant::app::testing {

// Polls Done every 20 ms until it holds or the time is up; its last answer.
template <class Condition>
bool WaitFor(Condition Done, int Milliseconds = 20000) {
  for (int waited = 0; waited < Milliseconds; waited += 20) {
    if (Done()) return true;
    Sleep(20);
  }
  return Done();
}

// A file another process writes: empty while it is missing or held.
std::string ReadShared(const std::filesystem::path& Path);

std::string WindowText(HWND Window);
std::string ClassOf(HWND Window);

// Whether the movie control is registered in this prefix.
bool MovieControlRegistered();

// The process's visible top-level window of that class, if one shows.
HWND VisibleWindowOf(DWORD Pid, const char* WindowClass);

// A book started with Args, its main window up (raises when none comes);
// closed through its window, or killed, with the object.
class TRunningBook {
 public:
  TRunningBook(const std::string& Exe, const std::string& Args, int WaitMilliseconds = 30000);
  ~TRunningBook();
  TRunningBook(const TRunningBook&) = delete;
  TRunningBook& operator=(const TRunningBook&) = delete;

  HWND Window() const { return FWindow; }
  std::optional<uint32_t> Wait(int Milliseconds) { return FProcess.Wait(Milliseconds); }
  // Closes the window as a reader does; whether the program then ended with 0.
  bool Close();

 private:
  foliant::testing::TChildProcess FProcess;
  HWND FWindow = nullptr;
};

}  // namespace foliant::app::testing
