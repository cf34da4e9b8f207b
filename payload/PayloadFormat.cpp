/*
 * Turns the payload's closing bytes into fields and back. Parse only decodes the trailer and
 * rejects nothing, so its caller must check the result; BuildPayloadTail lays out digest, size
 * table and trailer, with the length taken from PayloadLength.
 */
#include "payload/PayloadFormat.h"

namespace foliant::payload {

TTrailer TTrailer::Parse(const uint8_t bytes[kTailSize]) {
  TTrailer t;
  t.Count = static_cast<int32_t>(LoadLe32(bytes));
  t.DigestFlag = bytes[4];
  t.Length = static_cast<int32_t>(LoadLe32(bytes + 5));
  t.Check = LoadLe32(bytes + 9);
  return t;
}

int64_t PayloadLength(const std::vector<int32_t>& sizes, bool withDigest) {
  // The parts around the items count too: sizes {10, 3} with a digest give 13 + 8 + 16 + 13 = 50.
  int64_t total = kTailSize + 4 * static_cast<int64_t>(sizes.size()) + (withDigest ? kDigestSize : 0);
  for (int32_t s : sizes) {
    if (s < 0) return -1;
    total += s;
    // Stopping at the first excess keeps the 64-bit sum far from overflow.
    if (total > kMaxFileSize) return -1;
  }
  return total;
}

std::vector<uint8_t> BuildPayloadTail(const std::vector<int32_t>& sizes, bool withDigest,
                                      const TDigest& digest) {
  const int64_t length = PayloadLength(sizes, withDigest);
  std::vector<uint8_t> tail;
  tail.reserve((withDigest ? kDigestSize : 0) + 4 * sizes.size() + kTailSize);
  if (withDigest) tail.insert(tail.end(), digest.begin(), digest.end());
  auto put32 = [&tail](uint32_t v) {
    uint8_t b[4];
    StoreLe32(b, v);
    tail.insert(tail.end(), b, b + 4);
  };
  for (int32_t s : sizes) put32(static_cast<uint32_t>(s));
  put32(static_cast<uint32_t>(sizes.size()));
  tail.push_back(withDigest ? 1 : 0);
  put32(static_cast<uint32_t>(length));
  put32(static_cast<uint32_t>(length) ^ kCheckMarker);
  return tail;
}

}  // namespace foliant::payload
