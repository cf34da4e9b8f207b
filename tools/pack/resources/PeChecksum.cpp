#include "tools/pack/resources/PeChecksum.h"

namespace foliant::pack::resources {

uint32_t PeChecksum(std::string_view image, size_t checksumAt) {
  uint64_t sum = 0;
  const auto byte = [&](size_t at) -> uint32_t {
    if (at >= checksumAt && at < checksumAt + 4) return 0;
    return at < image.size() ? static_cast<uint8_t>(image[at]) : 0;
  };
  for (size_t at = 0; at < image.size(); at += 2) {
    sum += byte(at) | byte(at + 1) << 8;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + image.size());
}

}  // namespace foliant::pack::resources
