/*
 * Runs a child process to its exit code within a time limit, and kills it when none has come.
 */
#include "base/testing/ChildProcess.h"

namespace foliant::testing {

std::optional<uint32_t> RunAndWait(const std::string& program, const std::string& arguments, int milliseconds) {
  TChildProcess child(program, arguments);
  const std::optional<uint32_t> code = child.Wait(milliseconds);
  if (!code) child.Kill();
  return code;
}

}  // namespace foliant::testing
