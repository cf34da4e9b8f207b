#pragma once
// Opens a URL in the user's default browser, without waiting for it.

#include <string>

namespace foliant::pack::serve {

// False when the system could not be asked to (no xdg-open, say).
bool OpenBrowser(const std::string& Url);

}  // namespace foliant::pack::serve
