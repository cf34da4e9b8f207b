#include <signal.h>
#include <spawn.h>

#include "tools/pack/serve/OpenBrowser.h"

extern char** environ;

namespace foliant::pack::serve {

bool OpenBrowser(const std::string& Url) {
  // The browser's launcher is left to finish on its own; nobody waits for it.
  signal(SIGCHLD, SIG_IGN);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(Url.c_str()), nullptr};
  pid_t pid = 0;
  return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace foliant::pack::serve
