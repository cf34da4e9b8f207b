/*
 * Turns code points into UTF-8 bytes and back, six bits to each continuation byte. The directions
 * differ on bad input: encoding puts U+FFFD in its place, while decoding stops with false. The
 * decoder takes its step from Utf8Length, so a lead byte refused there ends it.
 */
#include "base/Utf8Text.h"

namespace foliant {

void AppendUtf8(std::string& Out, char32_t c) {
  if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    Out += static_cast<char>(c);
  } else if (c < 0x800) {
    Out += static_cast<char>(0xC0 | (c >> 6));
    Out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC: its top 4 bits, the middle 6 and the low 6.
    Out += static_cast<char>(0xE0 | (c >> 12));
    Out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (c >> 18));
    Out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could begin only overlong forms, and F5 upwards only values past U+10FFFF, so they
  // fall through to 0.
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

bool DecodeUtf8(std::string_view text, std::u32string& out) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8Length(lead);
    // The second test also keeps the continuation loop inside the text.
    if (length == 0 || i + length > text.size()) return false;
    // The mask strips the length marker from the lead: for three bytes it is 0x7F >> 3 = 0x0F, so
    // E2 leaves 2.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
    out += c;
    i += length;
  }
  return true;
}

}  // namespace foliant
