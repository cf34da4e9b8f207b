/*
 * Locale-independent helpers for narrow strings that fold letter case, trim and replace, working
 * on bytes alone.
 */
#include "base/NarrowText.h"

namespace foliant {

unsigned char Cp1252ToLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Upper and lower case lie 32 apart in this range as in ASCII: 0xC4 becomes 0xE4.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 letters, not the multiplication sign
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
  }
}

std::string LowerAscii(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimBlanks(std::string_view Text, std::string_view Blanks) {
  const size_t first = Text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  // A first non-blank exists here, so the search from the end succeeds too. For " ab " the
  // positions are 1 and 2, giving length 2.
  return Text.substr(first, Text.find_last_not_of(Blanks) - first + 1);
}

std::string ReplaceAll(std::string Text, std::string_view Old, std::string_view New) {
  if (Old.empty() || Old == New) return Text;
  size_t at = 0;
  while ((at = Text.find(Old, at)) != std::string::npos) {
    Text.replace(at, Old.size(), New);
    at += New.size();
  }
  return Text;
}

}  // namespace foliant
