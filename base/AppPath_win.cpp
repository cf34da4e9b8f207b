#include <windows.h>

#include "base/AppPath.h"

namespace foliant {

std::string GetAppFileName() {
  // The system cuts a name that does not fit and says so only by filling
  // the buffer: a larger one until the whole name fits.
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    if (buffer.size() >= 32768) return std::string();  // longer than any path the system has
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace foliant
