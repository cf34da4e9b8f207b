#pragma once
// The debug log: off unless the command line switches it on; every call
// appends one time-stamped line to the named file, and never fails its
// caller.

#include <string>

namespace foliant::log {

// Set by the main window's command-line reading, read by TLog4DP::Log.
extern bool DebugMode;
extern std::string LogFileName;

class TLog4DP {
 public:
  TLog4DP() = delete;
  // Appends "<yyyy-mm-dd hh:mm:ss>: <Msg>" to LogFileName, rewriting the
  // file with CR LF line ends. Every failure loses the line and nothing else.
  static void Log(const std::string& Msg) noexcept;
};

// Creates a directory with all its missing parents; false when it cannot.
bool ForceDirectories(const std::string& Dir);

}  // namespace foliant::log
