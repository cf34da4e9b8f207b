#pragma once
// Wide text to the system code page and back; characters the code page
// lacks become its default character.

#include <windows.h>

#include <string>
#include <string_view>

namespace foliant {

inline std::string WideToAnsi(std::wstring_view Text) {
  if (Text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

inline std::wstring AnsiToWide(std::string_view Text) {
  if (Text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), out.data(), n);
  return out;
}

}  // namespace foliant
