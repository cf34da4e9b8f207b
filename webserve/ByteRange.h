#pragma once
// The part of an item a request asks for with its Range header. One range
// of bytes is served as asked; several ranges, another unit or a header
// that does not parse are answered with the whole item, as HTTP allows.

#include <cstdint>
#include <string_view>

namespace foliant::webserve {

enum class TRangeOutcome { Whole, Part, Unsatisfiable };

struct TByteRange {
  TRangeOutcome Outcome = TRangeOutcome::Whole;
  int64_t First = 0;  // for Whole and Part: what is sent
  int64_t Count = 0;
};

// Header: the Range header's value, empty when there is none.
TByteRange ByteRangeOf(std::string_view Header, int64_t Size);

}  // namespace foliant::webserve
