#pragma once
// The optional header's CheckSum, as the system computes it over a whole
// file: 16-bit little-endian words summed with their carries folded back,
// the checksum field itself counted as zero, plus the file's length.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace foliant::pack::resources {

// Sums a file fed in pieces of any size, front to back, as it is written.
class TPeChecksum {
 public:
  // checksumAt: the offset of the CheckSum field in the file.
  explicit TPeChecksum(uint64_t checksumAt) : FChecksumAt(checksumAt) {}

  void Add(const void* data, size_t size);
  uint32_t Value() const;

 private:
  uint64_t FChecksumAt;
  uint64_t FLength = 0;
  uint64_t FSum = 0;  // carries folded only at the end: the fold keeps the sum modulo 0xFFFF
};

// The checksum of a file held whole.
uint32_t PeChecksum(std::string_view file, size_t checksumAt);

}  // namespace foliant::pack::resources
