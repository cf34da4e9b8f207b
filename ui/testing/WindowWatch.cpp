/*
 * Reads titles and class names of windows and searches the top-level windows for one of a given
 * process.
 */
#include "ui/testing/WindowWatch.h"

namespace foliant::ui::testing {

std::string WindowText(HWND Window) {
  char text[1024] = {};
  GetWindowTextA(Window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND Window) {
  char name[64] = {};
  GetClassNameA(Window, name, sizeof name);
  return name;
}

HWND VisibleWindowOf(DWORD Pid, const char* WindowClass) {
  struct TSearch {
    DWORD Pid;
    const char* Class;
    HWND Found;
  } search{Pid, WindowClass, nullptr};
  // The callback captures nothing, so the search travels through LPARAM. TRUE goes on to the next
  // window; FALSE stops at the first match, and without one Found stays null.
  EnumWindows(
      [](HWND w, LPARAM p) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != s->Pid || !IsWindowVisible(w) || ClassOf(w) != s->Class) return TRUE;
        s->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace foliant::ui::testing
