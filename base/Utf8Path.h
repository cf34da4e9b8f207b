#pragma once
// The building tool and the book's server speak UTF-8 on every system (the
// command line, their messages); file system paths are made from it and
// turned back into it here.

#include <filesystem>
#include <string>

namespace foliant {

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

inline std::string GenericUtf8(const std::filesystem::path& path) {
  const std::u8string s = path.generic_u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace foliant
