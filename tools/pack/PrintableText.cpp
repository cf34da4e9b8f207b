#include "tools/pack/PrintableText.h"

#include <cstdint>

namespace foliant::pack {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, const char* prefix, uint8_t value) {
  out += prefix;
  out += kHex[value >> 4];
  out += kHex[value & 15];
}

// The length of the valid UTF-8 sequence at the start of s (shortest form,
// no surrogates, at most U+10FFFF), or 0 when there is none.
size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The code point of a valid sequence of 2 or 3 bytes.
uint32_t CodePoint(std::string_view s, size_t length) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[i])); };
  if (length == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

// Characters that reorder or break the text around them without being
// seen: the bidirectional marks, embeddings, overrides and isolates, and
// the line and paragraph separators.
bool IsInvisibleLayoutControl(uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string PrintableText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<uint8_t>(utf8[at]);
    const size_t length = Utf8SequenceLength(utf8.substr(at));
    if (length == 0) {
      AppendHex(out, "\\x", c);
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(out, "\\x", c);
    } else if (c == 0xC2 && static_cast<uint8_t>(utf8[at + 1]) < 0xA0) {
      AppendHex(out, "\\u00", static_cast<uint8_t>(utf8[at + 1]));  // C2 80 is U+0080
    } else if ((length == 2 || length == 3) && IsInvisibleLayoutControl(CodePoint(utf8.substr(at), length))) {
      const uint32_t point = CodePoint(utf8.substr(at), length);
      AppendHex(out, "\\u", static_cast<uint8_t>(point >> 8));
      AppendHex(out, "", static_cast<uint8_t>(point & 0xFF));
    } else {
      out.append(utf8, at, length);
    }
    at += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace foliant::pack
