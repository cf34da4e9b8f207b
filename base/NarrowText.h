#pragma once
// Narrow strings are bytes in the system's ANSI code page. Comparing them
// without regard to letter case follows that code page's rules.

#include <string>
#include <string_view>

namespace foliant {

// On Windows: the user's locale, as CompareString with NORM_IGNORECASE.
// Elsewhere: Windows-1252's letter pairs, the code page books default to.
bool AnsiSameText(std::string_view a, std::string_view b);

// Windows-1252 lower case of one byte (its upper-case letters, ASCII and
// Latin-1, and the four pairs in the 0x80 row).
unsigned char Cp1252ToLower(unsigned char c);

// ASCII letters lowered; every other byte kept (whatever the code page).
std::string LowerAscii(std::string_view Text);

// Text without the Blanks at its two ends.
std::string_view TrimBlanks(std::string_view Text, std::string_view Blanks = " \t");

// Every occurrence of Old replaced by New, scanning on behind each inserted
// replacement. Nothing happens when Old is empty or equals New.
std::string ReplaceAll(std::string Text, std::string_view Old, std::string_view New);

}  // namespace foliant
