#include <windows.h>

#include "base/AppPath.h"

namespace foliant {

std::string GetAppFileName() {
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // On a path of MAX_PATH characters or more the system fills the buffer
  // and cuts the name; that cut name is what the reader then looks for.
  return std::string(buffer, n < MAX_PATH ? n : MAX_PATH);
}

}  // namespace foliant
