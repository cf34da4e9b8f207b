#pragma once
// The optional header's CheckSum: 16-bit words summed with their carries
// folded back, the checksum field itself counted as zero, plus the length.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace foliant::pack::resources {

// checksumAt: the offset of the CheckSum field in image.
uint32_t PeChecksum(std::string_view image, size_t checksumAt);

}  // namespace foliant::pack::resources
