#include <windows.h>
#include <shellapi.h>

#include "tools/pack/serve/OpenBrowser.h"

namespace foliant::pack::serve {

bool OpenBrowser(const std::string& Url) {
  // The URL is ASCII: the loopback address and a port.
  const std::wstring wide(Url.begin(), Url.end());
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace foliant::pack::serve
