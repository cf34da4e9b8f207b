#pragma once
// The payload digest. It is MD5 (RFC 1321) with three deliberate differences
// that stored books depend on, so it must never be swapped for a library MD5:
//  1. no data gives 16 zero bytes;
//  2. the padded length is the smallest multiple of 64 that is at least n + 10
//     (MD5: n + 9), so an n that leaves 55 modulo 64 hashes one block more;
//  3. the length field holds n * 8 modulo 2^32 in its low four bytes and zero
//     in its high four.

#include <array>
#include <cstddef>
#include <cstdint>

namespace foliant::payload {

using TDigest = std::array<uint8_t, 16>;

TDigest PayloadDigest(const void* buffer, uint32_t length);

// The same digest over data that arrives in pieces.
class TPayloadDigester {
 public:
  TPayloadDigester();
  void Update(const void* data, size_t length);
  TDigest Final();

 private:
  uint32_t FState[4];
  uint64_t FTotal = 0;
  uint8_t FBlock[64];
  size_t FUsed = 0;
};

}  // namespace foliant::payload
