/*
 * Starts a program with posix_spawn and polls for its end with waitpid. The system hands out an
 * exit status only once, so Wait keeps it in the object's state, and later calls, Kill and the
 * destructor go by the kept code.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/testing/ChildProcess.h"

extern char** environ;

namespace foliant::testing {

namespace {

// Words separated by blanks; double quotes group blanks into a word and are
// dropped.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone begins a word, so that "" yields an empty argument: a "b c" "" splits into
      // a, b c and an empty word.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

struct TChildProcess::TState {
  pid_t Pid = -1;
  std::optional<uint32_t> Code;
};

TChildProcess::TChildProcess(const std::string& program, const std::string& arguments)
    : FState(std::make_unique<TState>()) {
  std::vector<std::string> words = SplitArguments(arguments);
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn has
  // returned.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (const int error = posix_spawn(&FState->Pid, program.c_str(), nullptr, nullptr, argv.data(), environ))
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
}

TChildProcess::~TChildProcess() {
  if (!Wait(30000)) Kill();
}

std::optional<uint32_t> TChildProcess::Wait(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!FState->Code) {
    int status = 0;
    const pid_t done = waitpid(FState->Pid, &status, WNOHANG);
    if (done == FState->Pid) {
      // Death by a signal is reported as shells do, as 128 plus its number: SIGKILL, 9, gives 137.
      FState->Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (done < 0 && errno != EINTR) {
      break;
    } else {
      // The clock is checked after waitpid, so even a limit of 0 notices a process that has
      // already ended.
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return FState->Code;
}

void TChildProcess::Kill() {
  // Once the process is reaped the system may give its id to another, which the signal would then
  // hit.
  if (FState->Code) return;
  kill(FState->Pid, SIGKILL);
  // This wait collects the killed process, which would otherwise stay behind as a zombie.
  Wait(10000);
}

uint32_t TChildProcess::Id() const { return static_cast<uint32_t>(FState->Pid); }

void* TChildProcess::Handle() const { return nullptr; }

}  // namespace foliant::testing
