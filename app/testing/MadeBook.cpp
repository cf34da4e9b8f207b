/*
 * Runs the packing tool as a child process and waits for it, so a constructed object means the
 * tool ended with 0.
 */
#include "app/testing/MadeBook.h"

#include <windows.h>

#include <atomic>
#include <optional>
#include <stdexcept>

#include "base/AppPath.h"
#include "base/testing/ChildProcess.h"

namespace fs = std::filesystem;

namespace foliant::app::testing {

TMadeBook::TMadeBook(const std::string& pack, const std::string& bookDir, const std::string& fileName,
                     const std::string& options) {
  // The process id keeps test programs apart and the counter keeps one program's books apart:
  // process 1234 makes foliant-book-1234-0, then foliant-book-1234-1.
  static std::atomic<int> made{0};
  FFolder = fs::temp_directory_path() /
            ("foliant-book-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
  fs::create_directories(FFolder);
  FBook = (FFolder / fileName).string();
  std::string arguments = "build --player \"" + GetAppDirFile("foliant.exe") + "\" -o \"" + FBook + "\" ";
  if (!options.empty()) arguments += options + " ";
  arguments += "\"Z:" + bookDir + "\"";
  if (foliant::testing::RunAndWait("Z:" + pack, arguments) != std::optional<uint32_t>(0))
    throw std::runtime_error("foliant-pack " + arguments + " failed");
}

TMadeBook::~TMadeBook() {
  // With an error_code, remove_all reports a file still held instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(FFolder, ignored);
}

}  // namespace foliant::app::testing
