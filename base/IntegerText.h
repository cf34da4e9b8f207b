#pragma once
// The one rule by which numbers stored as text are read (directory indices,
// the numbers of the book configuration): a signed 32-bit integer in decimal,
// or in hexadecimal after "$", "x" or "0x" (x in either case). Blanks before
// it and a sign are allowed; an empty text, any other character before or
// after the number, or a value outside the signed 32-bit range is invalid.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

std::optional<int32_t> ParseIntegerText(std::string_view text);

inline int32_t IntegerTextOr(std::string_view text, int32_t fallback) {
  return ParseIntegerText(text).value_or(fallback);
}

}  // namespace foliant
