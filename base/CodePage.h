#pragma once
// Names travel in the book in a narrow Windows code page; on the building
// machine they are UTF-8 (file names, the terminal). The building tool and
// the book's server both convert and compare them by these rules.

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

// The code pages Windows uses as a system's ANSI code page, the only ones a
// player's names can be in: 874, 932, 936, 949, 950, 1250 to 1258, and 65001. In
// each, "=", CR, LF and NUL are never part of a multi-byte character.
constexpr bool IsAnsiCodePage(unsigned codePage) {
  switch (codePage) {
    case 874: case 932: case 936: case 949: case 950:
    case 65001:  // a system set to use UTF-8 for every language
      return true;
    default: return codePage >= 1250 && codePage <= 1258;
  }
}

// The code page of the system's narrow text: the ANSI code page on Windows,
// Windows-1252 (the one books default to) elsewhere.
unsigned SystemCodePage();

// Nothing when the code page is unknown or lacks one of the characters.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned codePage);

// A key under which the player, comparing names by this code page's rules
// without regard to letter case, finds the same entry: equal for "\xC9t\xE9"
// and "\xE9T\xC9" in 1252, or for "\xC6" and "\xE6" (Zhe) in 1251; bytes that
// stand for different letters in the code page give different keys. Nothing
// when the bytes are no text in the code page.
std::optional<std::string> LetterCaseKey(std::string_view bytes, unsigned codePage);

}  // namespace foliant
