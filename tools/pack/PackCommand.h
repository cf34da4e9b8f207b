#pragma once
// The command line of foliant-pack, as a function so that tests can call it.

#include <ostream>
#include <string>
#include <vector>

namespace foliant::pack {

// args without the program name, in UTF-8. Returns the exit code:
// 0 done, 1 refused or failed, 2 not understood.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace foliant::pack
