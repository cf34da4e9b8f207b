#pragma once
// Tests that start a program as a process of their own: a book made from a
// test program or the player, a helper that holds a file, a probe.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace foliant::testing {

// One started program. Its command line is the program's path in double
// quotes, then `arguments` as given (on Windows the program parses that text
// itself; elsewhere it is split at blanks outside double quotes, which are
// dropped). The object waits for the process when it goes, at most 30 s, and
// ends it after that.
class TChildProcess {
 public:
  // Raises std::runtime_error when the program cannot be started.
  explicit TChildProcess(const std::string& program, const std::string& arguments = "");
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // The exit code once the process has ended, waiting for it at most
  // `milliseconds`; nothing while it still runs.
  std::optional<uint32_t> Wait(int milliseconds);
  // Ends the process now if it still runs.
  void Kill();

  uint32_t Id() const;
  // The process handle (a HANDLE) on Windows, for the calls that wait on
  // it; null elsewhere.
  void* Handle() const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Starts the program and waits for it: its exit code, or nothing when it
// was still running after `milliseconds` (it is ended then).
std::optional<uint32_t> RunAndWait(const std::string& program, const std::string& arguments = "",
                                   int milliseconds = 60000);

}  // namespace foliant::testing
