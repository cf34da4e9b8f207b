#pragma once
// JSON text of the web edition's and the shelf's tables.

#include <string>
#include <string_view>

namespace foliant::pack::web {

// A JSON string of UTF-8 text: quotes and backslashes escaped, control
// characters as \u00XX, everything else as it is.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace foliant::pack::web
