/*
 * Starts a book, finds its main window by class and later ends it by a close message, with killing
 * as the last resort. The free functions read what such a process leaves behind, and turn a failed
 * read into empty text so that a test can simply poll again.
 */
#include "app/testing/RunningBook.h"

#include <stdexcept>

#include "base/testing/FileContents.h"
#include "ui/testing/WindowWatch.h"

namespace foliant::app::testing {

std::string ReadShared(const std::filesystem::path& Path) {
  try {
    return foliant::testing::ReadWholeFile(Path);
  } catch (...) {
    return std::string();
  }
}

std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  // "a\r\nb\nc" gives "a" and "b"; the loop ends at "c", which has no line end yet.
  for (size_t start = 0, end; (end = Text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = Text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One pass with a single position: a line satisfies at most one expected entry, so a repeated
// entry needs as many lines. An empty Expected is found in anything.
bool InOrder(const std::vector<std::string>& Lines, const std::vector<std::string>& Expected) {
  size_t next = 0;
  for (const std::string& line : Lines)
    if (next < Expected.size() && line == Expected[next]) ++next;
  return next == Expected.size();
}

bool MovieControlRegistered() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}\\InprocServer32", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

TRunningBook::TRunningBook(const std::string& Exe, const std::string& Args, int WaitMilliseconds)
    : FProcess(Exe, Args) {
  WaitForInputIdle(FProcess.Handle(), WaitMilliseconds);
  ui::testing::WaitFor([&] { return (FWindow = ui::testing::VisibleWindowOf(FProcess.Id(), "TfrmMain")) != nullptr; },
                       WaitMilliseconds);
  if (!FWindow) {
    // The destructor does not run for a constructor that throws, so the process is ended here.
    FProcess.Kill();
    throw std::runtime_error("no window from " + Exe);
  }
  WaitForInputIdle(FProcess.Handle(), 5000);
  SetForegroundWindow(FWindow);
  BringWindowToTop(FWindow);
}

TRunningBook::~TRunningBook() {
  // Wait(0) only asks whether the process has already ended; Close may take up to 20 seconds
  // before the kill.
  if (!FProcess.Wait(0) && !Close()) FProcess.Kill();
}

bool TRunningBook::Close() {
  PostMessageA(FWindow, WM_CLOSE, 0, 0);
  return FProcess.Wait(20000) == std::optional<uint32_t>(0);
}

}  // namespace foliant::app::testing
