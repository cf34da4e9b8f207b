#pragma once
// A Windows executable's image as the resource step needs it: the headers,
// the section table and the data directories, and the image rebuilt with a
// new resource section. Platform-free: the Linux tool and foliant-pack.exe
// rewrite the 32-bit and the 64-bit players alike.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack::resources {

struct TPeSection {
  std::string Name;  // up to 8 bytes, NULs dropped
  uint32_t VirtualSize = 0;
  uint32_t VirtualAddress = 0;
  uint32_t SizeOfRawData = 0;
  uint32_t PointerToRawData = 0;
  uint32_t Characteristics = 0;
};

struct TDataDirectory {
  uint32_t VirtualAddress = 0;
  uint32_t Size = 0;
};

constexpr size_t kDirectoryResource = 2;
constexpr size_t kDirectorySecurity = 4;
constexpr size_t kDirectoryBaseReloc = 5;
constexpr uint32_t kSectionDiscardable = 0x02000000;

// Reads up to count bytes at offset of a file; fewer at its end.
using TReadAt = std::function<size_t(uint64_t offset, void* buffer, size_t count)>;

class TPeImage {
 public:
  // Raises EResourceError when the bytes are no PE image this step can read.
  explicit TPeImage(std::string bytes);
  // The headers alone of an image of imageSize bytes, read in pieces from
  // the file's start: what list and the checksum need, without holding the
  // image (a book's player part can be large). Raises as the constructor.
  static TPeImage ReadHeaders(const TReadAt& readAt, uint64_t imageSize);

  // The whole image, or only its headers when read by ReadHeaders.
  const std::string& Bytes() const { return FBytes; }
  bool Is64() const { return FIs64; }
  const std::vector<TPeSection>& Sections() const { return FSections; }
  const std::vector<TDataDirectory>& Directories() const { return FDirectories; }
  size_t ChecksumOffset() const { return FOptionalAt + 64; }

  // The section that holds the resources, which begin at its start; raises
  // when there is none.
  size_t ResourceSection() const;
  std::string_view ResourceBytes() const;
  // The same read from the file, for an image read by ReadHeaders.
  std::string ReadResourceBytes(const TReadAt& readAt) const;
  uint32_t ResourceRva() const { return FSections[ResourceSection()].VirtualAddress; }

  // The image with the resource section's bytes replaced by resources
  // (which must have been laid out for ResourceRva()): its sizes, the
  // sections after it moved in the file and in memory, the image's sizes,
  // the data directories and the checksum set to match. Raises when a
  // section after it is one that something may address in place.
  std::string WithResources(std::string_view resources) const;

 private:
  TPeImage(std::string head, uint64_t imageSize);
  void Parse();

  std::string FBytes;
  uint64_t FImageSize = 0;
  bool FIs64 = false;
  size_t FOptionalAt = 0;
  size_t FSectionTableAt = 0;
  size_t FDirectoriesAt = 0;
  uint32_t FSectionAlignment = 0;
  uint32_t FFileAlignment = 0;
  std::vector<TPeSection> FSections;
  std::vector<TDataDirectory> FDirectories;
};

}  // namespace foliant::pack::resources
