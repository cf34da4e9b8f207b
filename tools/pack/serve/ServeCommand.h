#pragma once
// foliant-pack serve: a book, or an author's book folder, read in a browser
// through Ruffle.

#include <ostream>
#include <string>
#include <vector>

namespace foliant::pack::serve {

extern const char* const kServeUsage;

// args without the program name, args[0] being "serve". Prints the URL and
// serves until the process ends; returns only when it cannot start: 1
// refused or failed, 2 not understood (0 for --help).
int RunServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace foliant::pack::serve
