/*
 * Starts browsers on POSIX systems. An app browser is looked for by name along the PATH and
 * started by its full path, while the default browser is left to xdg-open; both starts go through
 * Spawn.
 */
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "webserve/OpenPage.h"

extern char** environ;

namespace foliant::webserve {

namespace {

std::optional<std::filesystem::path> OnPath(std::string_view Name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t end = rest.find(':');
    const std::string_view folder = rest.substr(0, end);
    // Empty PATH entries, which a shell would take as the current folder, are skipped.
    if (!folder.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / Name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// Ignoring SIGCHLD lets the system discard ended children, so none stays a zombie; the setting
// holds for the whole process.
bool Spawn(const std::string& Program, std::vector<std::string> Args) {
  // The browser is left to run on its own; nobody waits for it.
  signal(SIGCHLD, SIG_IGN);
  // The pointers refer to the local copies in program and Args, which must stay unchanged until
  // the spawn call returns.
  std::vector<char*> argv;
  std::string program = Program;
  argv.push_back(program.data());
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace

std::optional<std::filesystem::path> FindAppBrowser() {
  for (const char* name : {"chromium", "google-chrome", "google-chrome-stable", "chromium-browser"})
    if (std::optional<std::filesystem::path> found = OnPath(name)) return found;
  return std::nullopt;
}

bool StartProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments) {
  return Spawn(Program.string(), Arguments);
}

bool OpenInDefaultBrowser(const std::string& Url) { return Spawn("xdg-open", {Url}); }

}  // namespace foliant::webserve
