#pragma once
// Resource texts are UTF-16 (little-endian in the file); the tool's texts
// are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack::resources {

// Nothing when the bytes are no valid UTF-8 (an overlong form, a surrogate,
// a code point above U+10FFFF).
std::optional<std::u16string> Utf16FromUtf8(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace foliant::pack::resources
