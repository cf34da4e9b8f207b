#pragma once
// The player's saved control state as the main window stores it: 290 bytes
// in the layout the movie control writes. The player is activated while it
// is created, so this value is read after the control was initialised and
// never reaches it; it is kept as the window stores it all the same.

#include <string>

namespace foliant::app {

std::string PlayerControlData();

}  // namespace foliant::app
