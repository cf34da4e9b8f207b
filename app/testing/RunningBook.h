#pragma once
// What the tests of the finished player share: a book started as its own
// process with its main window, and the small readings of files and the
// registry they make. (Waiting on windows and reading them: ui/testing.)

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/ChildProcess.h"

namespace foliant::app::testing {

// A file another process writes: empty while it is missing or held.
std::string ReadShared(const std::filesystem::path& Path);

// The text's lines, each without its line end (LF or CR LF); a last line
// without one is not whole yet, and left out.
std::vector<std::string> TextLines(const std::string& Text);
// Whether Expected appears in Lines in this order, other lines between.
bool InOrder(const std::vector<std::string>& Lines, const std::vector<std::string>& Expected);

// Whether the movie control is registered in this prefix.
bool MovieControlRegistered();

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
