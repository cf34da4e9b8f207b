#include "app/testing/RunningBook.h"

#include <stdexcept>

#include "base/testing/FileContents.h"

namespace foliant::app::testing {

std::string ReadShared(const std::filesystem::path& Path) {
  try {
    return foliant::testing::ReadWholeFile(Path);
  } catch (...) {
    return std::string();
  }
}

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

bool MovieControlRegistered() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

HWND VisibleWindowOf(DWORD Pid, const char* WindowClass) {
  struct TSearch {
    DWORD Pid;
    const char* Class;
    HWND Found;
  } search{Pid, WindowClass, nullptr};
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

TRunningBook::TRunningBook(const std::string& Exe, const std::string& Args, int WaitMilliseconds)
    : FProcess(Exe, Args) {
  WaitForInputIdle(FProcess.Handle(), WaitMilliseconds);
  WaitFor([&] { return (FWindow = VisibleWindowOf(FProcess.Id(), "TfrmMain")) != nullptr; }, WaitMilliseconds);
  if (!FWindow) {
    FProcess.Kill();
    throw std::runtime_error("no window from " + Exe);
  }
  WaitForInputIdle(FProcess.Handle(), 5000);
  SetForegroundWindow(FWindow);
  BringWindowToTop(FWindow);
}

TRunningBook::~TRunningBook() {
  if (!FProcess.Wait(0) && !Close()) FProcess.Kill();
}

bool TRunningBook::Close() {
  PostMessageA(FWindow, WM_CLOSE, 0, 0);
  return FProcess.Wait(20000) == std::optional<uint32_t>(0);
}

}  // namespace foliant::app::testing
