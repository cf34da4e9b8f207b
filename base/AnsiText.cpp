/*
 * Each conversion calls the system twice: first without a buffer to learn the size, then to fill a
 * string of that size. Lengths are passed explicitly, so no terminator is counted and NULs inside
 * the text are kept. Empty text returns early, because the system treats a length of zero as an
 * error.
 */
#include "base/AnsiText.h"

namespace foliant {

std::string WideToAnsi(std::wstring_view Text) {
  if (Text.empty()) return std::string();
  const int length = static_cast<int>(Text.size());
  // Without this flag, code page 1252 would turn U+0100 into a plain "A"; with it the result is
  // "?".
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(CP_ACP, flags, Text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // Code pages such as UTF-8 take no flags (and lack no character).
    flags = 0;
    size = WideCharToMultiByte(CP_ACP, flags, Text.data(), length, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  // The flags must be those of the size query that succeeded, or the call could fail or need
  // another size.
  WideCharToMultiByte(CP_ACP, flags, Text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring AnsiToWide(std::string_view Text) {
  if (Text.empty()) return std::wstring();
  const int length = static_cast<int>(Text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, Text.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), length, out.data(), size);
  return out;
}

std::string WideToUtf8(std::wstring_view Text) {
  if (Text.empty()) return std::string();
  const int length = static_cast<int>(Text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace foliant
