#pragma once
// Input as a user gives it: keys and clicks through the system's input
// queue (SendInput), so that they reach whichever window has the focus or
// lies under the cursor, as a real key press or click would.

#include <windows.h>

namespace foliant::ui::testing {

// A key pressed and released.
bool PressKey(WORD VirtualKey);

// A left click in the middle of the window, the cursor moved there first.
bool ClickOn(HWND Window);

}  // namespace foliant::ui::testing
