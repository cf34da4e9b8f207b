/*
 * Turns a Range header's text and an item's size into the offset and count of the bytes to send,
 * keeping no state; a header it cannot parse falls back to the whole item.
 */
#include "webserve/ByteRange.h"

#include <optional>

#include "base/NarrowText.h"

namespace foliant::webserve {

namespace {

// Decimal digits only; nothing for an empty text or one of more digits than
// any file size needs.
std::optional<int64_t> Digits(std::string_view text) {
  // Eighteen digits stay below 10^18, so the value built below cannot overflow int64_t.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

TByteRange ByteRangeOf(std::string_view Header, int64_t Size) {
  const TByteRange whole{TRangeOutcome::Whole, 0, Size};
  constexpr std::string_view kUnit = "bytes=";
  Header = TrimBlanks(Header);
  if (Header.substr(0, kUnit.size()) != kUnit) return whole;
  const std::string_view asked = TrimBlanks(Header.substr(kUnit.size()));
  const size_t dash = asked.find('-');
  if (dash == std::string_view::npos || asked.find(',') != std::string_view::npos) return whole;
  const std::string_view firstText = asked.substr(0, dash), lastText = asked.substr(dash + 1);

  const TByteRange unsatisfiable{TRangeOutcome::Unsatisfiable, 0, 0};
  if (firstText.empty()) {  // the last N bytes
    const auto suffix = Digits(lastText);
    if (!suffix) return whole;
    if (*suffix == 0 || Size == 0) return unsatisfiable;
    // A suffix longer than the item is cut to it: 5000 of 1000 bytes starts at 0, not at -4000.
    const int64_t count = *suffix < Size ? *suffix : Size;
    return {TRangeOutcome::Part, Size - count, count};
  }
  const auto first = Digits(firstText);
  // For an empty item the open end is -1, so the order check below skips open ends; "bytes=0-"
  // then reaches Unsatisfiable instead of Whole.
  const auto last = lastText.empty() ? std::optional<int64_t>(Size - 1) : Digits(lastText);
  if (!first || !last || (!lastText.empty() && *last < *first)) return whole;
  if (*first >= Size) return unsatisfiable;
  // Both ends are inclusive: 990-2000 of 1000 bytes ends at 999 and counts 10.
  const int64_t end = *last < Size - 1 ? *last : Size - 1;
  return {TRangeOutcome::Part, *first, end - *first + 1};
}

}  // namespace foliant::webserve
