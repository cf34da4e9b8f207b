/*
 * Starts a program with CreateProcessA and waits on its process handle. That handle stays open
 * until the destructor has waited or killed, so the exit code can be asked for again at any time
 * and needs no copy here.
 */
#include <windows.h>

#include <stdexcept>

#include "base/testing/ChildProcess.h"

namespace foliant::testing {

struct TChildProcess::TState {
  PROCESS_INFORMATION Process{};
};

TChildProcess::TChildProcess(const std::string& program, const std::string& arguments)
    : FState(std::make_unique<TState>()) {
  std::string command = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &FState->Process))
    throw std::runtime_error("cannot start " + command + ": error " + std::to_string(GetLastError()));
  // Closing the thread's handle does not stop the thread; only the process handle is used later.
  CloseHandle(FState->Process.hThread);
}

TChildProcess::~TChildProcess() {
  if (!Wait(30000)) Kill();
  CloseHandle(FState->Process.hProcess);
}

std::optional<uint32_t> TChildProcess::Wait(int milliseconds) {
  if (WaitForSingleObject(FState->Process.hProcess, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0)
    return std::nullopt;
  // The code is read only after the handle is signalled, since a running process would report
  // STILL_ACTIVE, 259, as if it were one.
  DWORD code = 0;
  if (!GetExitCodeProcess(FState->Process.hProcess, &code)) return std::nullopt;
  return code;
}

void TChildProcess::Kill() {
  if (WaitForSingleObject(FState->Process.hProcess, 0) == WAIT_OBJECT_0) return;
  TerminateProcess(FState->Process.hProcess, 9);
  // TerminateProcess returns before the process is gone, so this waits for the end, at most 10 s;
  // a later Wait then gives 9.
  WaitForSingleObject(FState->Process.hProcess, 10000);
}

uint32_t TChildProcess::Id() const { return FState->Process.dwProcessId; }

void* TChildProcess::Handle() const { return FState->Process.hProcess; }

}  // namespace foliant::testing
