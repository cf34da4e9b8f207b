/*
 * Reads the text once from left to right: blanks, sign, radix prefix, then digits to the very end.
 * The magnitude is gathered without its sign in 64 bits and is negated last.
 */
#include "base/IntegerText.h"

namespace foliant {

namespace {
int DigitValue(char c, int radix) {
  int v;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return -1;
  // In decimal a letter such as 'a', value 10, is refused here.
  return v < radix ? v : -1;
}
}  // namespace

std::optional<int32_t> ParseIntegerText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  int radix = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    radix = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }

  if (i == text.size()) return std::nullopt;  // no digits at all

  // Accumulate the magnitude; the limit keeps -2147483648 representable.
  const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], radix);
    if (d < 0) return std::nullopt;
    magnitude = magnitude * radix + d;
    // Checking after each digit keeps the magnitude within 2^31 before the next multiplication, so
    // even a very long text cannot wrap the 64 bits.
    if (magnitude > limit) return std::nullopt;
  }
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

}  // namespace foliant
