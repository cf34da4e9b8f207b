#include "tools/pack/OwnConsole.h"

namespace foliant::pack {

// A terminal outlives the programs it runs: nothing to wait for.
bool HasOwnConsole() { return false; }

void WaitForKeyToClose(std::ostream&) {}

}  // namespace foliant::pack
