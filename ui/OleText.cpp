/*
 * Copies wide text into an owned BSTR, and converts wide text to the ANSI code page by measuring
 * first and filling second.
 */
#include "ui/OleText.h"

#include <new>

namespace foliant::ui {

TBstr::TBstr(std::wstring_view text) {
  bstr_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // An empty text may leave bstr_ null, which View() reads as empty.
  if (!bstr_ && !text.empty()) throw std::bad_alloc();
}

std::string WideToAnsi(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // Code pages such as UTF-8 take no flags (and lack no character).
    flags = 0;
    size = WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0) return std::string();
  // The length was passed explicitly, so size counts no terminator and embedded nulls are kept.
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace foliant::ui
