#pragma once
// The command line of foliant-pack, as a function so that tests can call it.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace foliant::pack {

// args without the program name, in UTF-8. Returns the exit code:
// 0 done, 1 refused or failed, 2 not understood. ToolDir is the folder
// of the tool itself, where build looks for our players.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& ToolDir = {});

}  // namespace foliant::pack
