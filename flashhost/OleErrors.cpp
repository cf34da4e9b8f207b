/*
 * Turns an HRESULT into the narrow message that EOleSysError carries, and a BSTR into an ANSI
 * string.
 */
#include "flashhost/OleErrors.h"

#include <cstdio>

#include "base/AnsiText.h"

namespace foliant::flashhost {

std::string OleErrorText(HRESULT code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
  // n is 0 when the system has no text for the code or when trimming left nothing; both fall
  // through to the hexadecimal form.
  if (n > 0) return std::string(text, n);
  char fallback[64];
  std::snprintf(fallback, sizeof fallback, "OLE error %08lX", static_cast<unsigned long>(code));
  return fallback;
}

EOleSysError::EOleSysError(HRESULT code) : EOleError(OleErrorText(code)), ErrorCode(code) {}

std::string NarrowFromBstr(BSTR text) {
  return WideToAnsi(BstrView(text));
}

}  // namespace foliant::flashhost
