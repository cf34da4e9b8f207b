#pragma once
// A console window that the system made for this program alone, as Windows
// does for a console program started from Explorer (a folder dropped on it,
// a double click): it closes the moment the program ends, so the program
// waits for a key first and the author can read what it printed.

#include <ostream>

namespace foliant::pack {

// True on Windows when this program's console holds no other process (it
// was made for us, so nobody else shows what we print), and both its input
// and our output are that console. Never on other systems.
bool HasOwnConsole();

// Says "Press any key to close this window." on out and waits for a key
// pressed in the console.
void WaitForKeyToClose(std::ostream& out);

}  // namespace foliant::pack
