/*
 * Stops at the first dash-W argument; the length test keeps "-" from matching.
 */
#include "app/PlayerSwitches.h"

namespace foliant::app {

bool WebReaderSwitch(const std::vector<std::string>& Arguments) {
  for (const std::string& arg : Arguments)
    if (arg.size() >= 2 && arg[0] == '-' && (arg[1] == 'W' || arg[1] == 'w')) return true;
  return false;
}

}  // namespace foliant::app
