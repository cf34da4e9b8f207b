#pragma once
// foliant-pack web: a book's web edition, static files for any web server.

#include <ostream>
#include <string>
#include <vector>

namespace foliant::pack::web {

extern const char* const kWebUsage;

// args without the program name, args[0] being "web": 0 done (or --help),
// 1 refused or failed, 2 not understood.
int RunWebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace foliant::pack::web
