#include "tools/pack/resources/PeChecksum.h"

namespace foliant::pack::resources {

namespace {

// The bytes as little-endian words, the first byte the high half of a word
// when it lies at an odd offset of the file.
uint64_t WordSum(const uint8_t* bytes, size_t size, bool odd) {
  uint64_t sum = 0;
  size_t i = 0;
  if (odd && size > 0) sum += static_cast<uint64_t>(bytes[i++]) << 8;
  for (; i + 1 < size; i += 2) sum += bytes[i] | static_cast<uint32_t>(bytes[i + 1]) << 8;
  if (i < size) sum += bytes[i];
  return sum;
}

}  // namespace

void TPeChecksum::Add(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Every book passes through here whole: pieces away from the checksum
  // field are summed a word at a time.
  if (FLength + size <= FChecksumAt || FLength >= FChecksumAt + 4) {
    FSum += WordSum(bytes, size, FLength & 1);
    FLength += size;
    return;
  }
  for (size_t i = 0; i < size; ++i) {
    const uint64_t at = FLength + i;
    if (at >= FChecksumAt && at - FChecksumAt < 4) continue;  // the field itself counts as zero
    FSum += static_cast<uint64_t>(bytes[i]) << ((at & 1) * 8);
  }
  FLength += size;
}

uint32_t TPeChecksum::Value() const {
  uint64_t sum = FSum;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + FLength);
}

uint32_t PeChecksum(std::string_view file, size_t checksumAt) {
  TPeChecksum checksum(checksumAt);
  checksum.Add(file.data(), file.size());
  return checksum.Value();
}

}  // namespace foliant::pack::resources
