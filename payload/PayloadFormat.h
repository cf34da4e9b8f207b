#pragma once
// The byte format of the payload appended to the player executable.
//
//   items        item 0 (the directory), item 1, ... back to back
//   digest       16 bytes, PayloadDigest of all item bytes (only with the flag)
//   size table   4 * N, signed 32-bit little-endian, item 0's first
//   item count   N, signed 32-bit
//   digest flag  1 byte, 0 = no digest, any other value = digest present
//   length L     signed 32-bit, from item 0's first byte to the end of file
//   check value  L XOR 0x12345678
//
// Every offset is signed 32-bit: player and payload together stay below 2 GiB.

#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "payload/PayloadDigest.h"

namespace foliant::payload {

constexpr uint32_t kCheckMarker = 0x12345678;
constexpr int64_t kTailSize = 13;    // count, flag, length, check value
constexpr int64_t kDigestSize = 16;
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

using foliant::LoadLe32;
using foliant::StoreLe32;

// The last 13 bytes of a file, as read from it.
struct TTrailer {
  int32_t Count = 0;
  uint8_t DigestFlag = 0;
  int32_t Length = 0;
  uint32_t Check = 0;

  static TTrailer Parse(const uint8_t bytes[kTailSize]);
  bool HasMarker() const { return (static_cast<uint32_t>(Length) ^ kCheckMarker) == Check; }
};

// Everything after the items: digest (optional), size table and trailer.
// itemBytes is the sum of sizes; the caller writes the items before it.
std::vector<uint8_t> BuildPayloadTail(const std::vector<int32_t>& sizes, bool withDigest,
                                      const TDigest& digest);

// The size of the payload for the given item sizes, or -1 when it would not
// fit in a signed 32-bit length.
int64_t PayloadLength(const std::vector<int32_t>& sizes, bool withDigest);

}  // namespace foliant::payload
