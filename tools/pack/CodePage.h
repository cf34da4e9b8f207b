#pragma once
// Names travel in the book in a narrow Windows code page; on the building
// machine they are UTF-8 (file names, the terminal).

#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack {

// Nothing when the code page is unknown or lacks one of the characters.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned codePage);

// A key under which the player, comparing names by this code page's rules
// without regard to letter case, finds the same entry: equal for "\xC9t\xE9"
// and "\xE9T\xC9" in 1252, or for "\xC6" and "\xE6" (Zhe) in 1251; bytes that
// stand for different letters in the code page give different keys. Nothing
// when the bytes are no text in the code page.
std::optional<std::string> LetterCaseKey(std::string_view bytes, unsigned codePage);

}  // namespace foliant::pack
