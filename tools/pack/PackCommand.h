#pragma once
// The command line of foliant-pack, as a function so that tests can call it.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack {

// args without the program name, in UTF-8. Returns the exit code:
// 0 done, 1 refused or failed, 2 not understood. ToolDir is the folder
// of the tool itself, where build looks for our players; WebReader the
// web reader block build puts in every book without --no-web-reader (empty:
// the tool carries none).
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& ToolDir = {}, std::string_view WebReader = {});

}  // namespace foliant::pack
