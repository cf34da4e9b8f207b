#pragma once
// Watching windows from outside, as the tests of whole programs do: waiting
// on a condition, and finding and reading windows of another process.

#include <windows.h>

#include <string>

namespace foliant::ui::testing {

// Polls Done every 20 ms until it holds or the time is up; its last answer.
template <class Condition>
bool WaitFor(Condition Done, int Milliseconds = 20000) {
  for (int waited = 0; waited < Milliseconds; waited += 20) {
    if (Done()) return true;
    Sleep(20);
  }
  return Done();
}

std::string WindowText(HWND Window);
std::string ClassOf(HWND Window);

// The process's visible top-level window of that class, if one shows.
HWND VisibleWindowOf(DWORD Pid, const char* WindowClass);

}  // namespace foliant::ui::testing
