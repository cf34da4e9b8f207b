#include "payload/ProgramExtent.h"

#include <algorithm>
#include <vector>

#include "base/ByteOrder.h"

namespace foliant::payload {

namespace {

constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSymbolSize = 18;
constexpr size_t kMostSections = 96;  // the format's own limit
constexpr size_t kSecurityDirectory = 4;

bool ReadExactly(const TReadOnlyFile& file, int64_t at, void* buffer, size_t count) {
  return at >= 0 && file.ReadAt(at, buffer, count) == count;
}

}  // namespace

std::optional<int64_t> ProgramExtent(const TReadOnlyFile& file) {
  uint8_t dos[64];
  if (!ReadExactly(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const int64_t ntAt = LoadLe32(dos + 60);
  uint8_t nt[24];
  if (!ReadExactly(file, ntAt, nt, sizeof nt) || LoadLe32(nt) != 0x00004550) return std::nullopt;  // "PE\0\0"
  const size_t sections = LoadLe16(nt + 6);
  const int64_t symbolsAt = LoadLe32(nt + 12);
  const int64_t symbols = LoadLe32(nt + 16);
  const size_t optionalSize = LoadLe16(nt + 20);
  if (sections > kMostSections || optionalSize < 2) return std::nullopt;

  int64_t extent = 0;
  std::vector<uint8_t> optional(optionalSize);
  if (!ReadExactly(file, ntAt + 24, optional.data(), optional.size())) return std::nullopt;
  const uint16_t magic = LoadLe16(optional.data());
  const size_t directoriesAt = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
  if (directoriesAt == 0) return std::nullopt;
  const size_t securityAt = directoriesAt + 8 * kSecurityDirectory;
  if (securityAt + 8 <= optionalSize) {
    // The signature's place is a file offset, unlike every other directory's.
    const int64_t at = LoadLe32(&optional[securityAt]);
    const int64_t size = LoadLe32(&optional[securityAt + 4]);
    if (at != 0) extent = std::max(extent, at + size);
  }

  std::vector<uint8_t> table(sections * kSectionHeaderSize);
  if (!ReadExactly(file, ntAt + 24 + static_cast<int64_t>(optionalSize), table.data(), table.size()))
    return std::nullopt;
  for (size_t i = 0; i < sections; ++i) {
    const uint8_t* section = &table[i * kSectionHeaderSize];
    const int64_t rawSize = LoadLe32(section + 16);
    const int64_t rawAt = LoadLe32(section + 20);
    if (rawSize != 0) extent = std::max(extent, rawAt + rawSize);
  }
  if (symbolsAt != 0) {
    // The symbols, then the strings, whose first four bytes are their size.
    const int64_t stringsAt = symbolsAt + symbols * static_cast<int64_t>(kSymbolSize);
    uint8_t size[4];
    extent = std::max(extent, ReadExactly(file, stringsAt, size, sizeof size) ? stringsAt + LoadLe32(size) : stringsAt);
  }
  return extent;
}

}  // namespace foliant::payload
