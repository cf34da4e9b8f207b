#pragma once
// UTF-8 written and read one character at a time: the one home for its
// byte patterns.

#include <string>
#include <string_view>

namespace foliant {

// Appends the character's UTF-8 bytes (a surrogate or a value above U+10FFFF
// as U+FFFD).
void AppendUtf8(std::string& Out, char32_t Character);

// The length of the UTF-8 character that begins with this byte; 0 for a
// byte that begins none.
size_t Utf8Length(unsigned char Lead);

// The characters of valid UTF-8 text, in order; false (and Out partly
// filled) for bytes that are no UTF-8.
bool DecodeUtf8(std::string_view Text, std::u32string& Out);

}  // namespace foliant
