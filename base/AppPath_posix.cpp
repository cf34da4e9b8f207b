/*
 * Reads the /proc/self/exe link; readlink writes no terminator, so its count sets the string's
 * length.
 */
#include <unistd.h>

#include "base/AppPath.h"

namespace foliant {

std::string GetAppFileName() {
  char buffer[260];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace foliant
