#pragma once
// What the tool's tests share: a command run as main() would run it, and a
// scratch folder of the running test's own.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack::testing {

struct TPackRun {
  int code;
  std::string out, err;
};

// Runs foliant-pack with these arguments; toolDir stands for the folder the
// program lies in (where it looks for its players), webReader for the web
// reader block it carries (none by default).
TPackRun RunPack(const std::vector<std::string>& args, const std::filesystem::path& toolDir = {},
                 std::string_view webReader = {});

// An empty folder under the system's temporary folder, named after the
// running test (and the run's random seed, so that runs side by side do not
// meet). The caller removes it.
std::filesystem::path FreshTestFolder(const std::string& kind);

}  // namespace foliant::pack::testing
