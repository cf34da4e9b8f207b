#include "tools/pack/resources/PeChecksum.h"

namespace foliant::pack::resources {

void TPeChecksum::Add(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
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
