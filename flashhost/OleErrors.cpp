#include "flashhost/OleErrors.h"

#include <cstdio>

namespace foliant {

std::string OleErrorText(HRESULT code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
  if (n > 0) return std::string(text, n);
  char fallback[64];
  std::snprintf(fallback, sizeof fallback, "OLE error %08lX", static_cast<unsigned long>(code));
  return fallback;
}

EOleSysError::EOleSysError(HRESULT code) : EOleError(OleErrorText(code)), ErrorCode(code) {}

std::string NarrowFromBstr(BSTR text) {
  const int length = static_cast<int>(SysStringLen(text));
  if (length == 0) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

}  // namespace foliant
