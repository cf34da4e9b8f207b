/*
 * Parses the headers of a Windows executable and builds a copy of it around new resource bytes.
 * Every way of making a TPeImage ends in Parse, which checks the headers and records the offsets,
 * sections and directories that the other methods rely on. An image made by ReadHeaders holds just
 * the start of the file, so its resources come through ReadResourceBytes, while ResourceBytes and
 * WithResources refuse it. WithResources leaves the object as it is: it first refuses layouts it
 * cannot move, then joins the pieces, patches the headers and computes the checksum last.
 */
#include "tools/pack/resources/PeImage.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "tools/pack/resources/PeChecksum.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack::resources {

namespace {

constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
constexpr size_t kDirectoryDebug = 6;
constexpr uint32_t kSectionExecute = 0x20000000;
constexpr uint32_t kSectionWrite = 0x80000000;
constexpr uint32_t kSectionInitializedData = 0x00000040;

[[noreturn]] void Damaged(const std::string& what) { throw EResourceError("the player is no Windows program we can read: " + what); }

// Rounds up in 64 bits and refuses a result that 32 bits cannot hold: 0x1201 at alignment 0x200
// gives 0x1400. The alignment must not be 0, which Parse has ensured for both of the image's
// alignments.
uint32_t AlignUp(uint64_t value, uint32_t alignment) {
  const uint64_t aligned = (value + alignment - 1) / alignment * alignment;
  if (aligned > UINT32_MAX) throw EResourceError("the player's resources would pass 4 GiB");
  return static_cast<uint32_t>(aligned);
}

// Each header read in Parse goes through this check. Testing the offset first keeps the
// subtraction from wrapping. The pointer is good for as long as the string is not changed.
const uint8_t* At(const std::string& bytes, size_t offset, size_t count) {
  if (offset > bytes.size() || bytes.size() - offset < count) Damaged("its headers run past its end");
  return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

// Checks no bounds itself; callers pass header offsets that Parse has already read.
void Put32(std::string& bytes, size_t at, uint32_t value) { StoreLe32(reinterpret_cast<uint8_t*>(&bytes[at]), value); }

// The room a section takes in memory.
uint32_t VirtualSpan(const TPeSection& s, uint32_t alignment) {
  // A VirtualSize of 0 means that the raw size counts instead.
  return AlignUp(s.VirtualSize ? s.VirtualSize : s.SizeOfRawData, alignment);
}

}  // namespace

TPeImage::TPeImage(std::string bytes) : FBytes(std::move(bytes)) {
  // Must be set before Parse, which measures the sections against it.
  FImageSize = FBytes.size();
  Parse();
}

// Sections are checked against imageSize and not against the bytes held. A head shorter than
// imageSize is also what marks the image as not read whole.
TPeImage::TPeImage(std::string head, uint64_t imageSize) : FBytes(std::move(head)), FImageSize(imageSize) { Parse(); }

// Reads from offset 0 up to three times, each time further: 4096 bytes, then to the end of the
// COFF header, then to the end of the section table. Most faults are left for Parse to report, so
// a file without "MZ" or one that ends early is simply handed on.
TPeImage TPeImage::ReadHeaders(const TReadAt& readAt, uint64_t imageSize) {
  constexpr uint64_t kMostHeaders = 1 << 20;
  const auto head = [&](uint64_t count) {
    // The offsets come from the file, so the limit keeps a damaged one from causing a huge
    // allocation.
    if (count > kMostHeaders) Damaged("headers larger than 1 MiB");
    std::string bytes(static_cast<size_t>(std::min(count, imageSize)), '\0');
    bytes.resize(readAt(0, bytes.data(), bytes.size()));
    return bytes;
  };
  // The section table's end is known only once the COFF header is read.
  std::string bytes = head(4096);
  if (bytes.size() >= 64 && bytes[0] == 'M' && bytes[1] == 'Z') {
    // 24 is the 4-byte signature and the 20-byte COFF header. The sum is made in 64 bits so that a
    // large offset cannot wrap.
    const uint64_t coffEnd = uint64_t(LoadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 0x3C)) + 24;
    if (coffEnd > bytes.size()) bytes = head(coffEnd);
    if (coffEnd <= bytes.size()) {
      const auto* coff = reinterpret_cast<const uint8_t*>(bytes.data()) + coffEnd - 20;
      // The optional header follows the COFF header, and then come 40 bytes for each section. With
      // coffEnd 152, an optional header of 240 bytes and 5 sections, the table ends at 592.
      const uint64_t tableEnd = coffEnd + LoadLe16(coff + 16) + 40ull * LoadLe16(coff + 2);
      if (tableEnd > bytes.size()) bytes = head(tableEnd);
    }
  }
  return TPeImage(std::move(bytes), imageSize);
}

void TPeImage::Parse() {
  if (FBytes.size() < 64 || FBytes[0] != 'M' || FBytes[1] != 'Z') Damaged("no MZ header");
  const uint32_t peAt = LoadLe32(At(FBytes, 0x3C, 4));
  if (std::string_view(reinterpret_cast<const char*>(At(FBytes, peAt, 24)), 4) != std::string_view("PE\0\0", 4))
    Damaged("no PE signature");
  const uint8_t* coff = At(FBytes, peAt + 4, 20);
  const uint16_t sectionCount = LoadLe16(coff + 2);
  const uint16_t optionalSize = LoadLe16(coff + 16);
  FOptionalAt = peAt + 24;
  const uint16_t magic = LoadLe16(At(FBytes, FOptionalAt, 2));
  if (magic != kMagic32 && magic != kMagic64) Damaged("an optional header of unknown kind");
  FIs64 = magic == kMagic64;
  // The two kinds differ in the width of some fields, which moves the directory count from 92 to
  // 108. The alignments read below are at the same offsets in both.
  const size_t countAt = FOptionalAt + (FIs64 ? 108 : 92);
  FDirectoriesAt = countAt + 4;
  if (FDirectoriesAt > FOptionalAt + optionalSize) Damaged("an optional header too short");
  const uint32_t directoryCount = LoadLe32(At(FBytes, countAt, 4));
  // The check before this one keeps the subtraction from wrapping. A 64-bit optional header of 240
  // bytes has 240 - 112 = 128 bytes left, room for 16 directories.
  if (directoryCount > (FOptionalAt + optionalSize - FDirectoriesAt) / 8) Damaged("more data directories than fit");
  const uint8_t* optional = At(FBytes, FOptionalAt, optionalSize);
  FSectionAlignment = LoadLe32(optional + 32);
  FFileAlignment = LoadLe32(optional + 36);
  const auto powerOfTwo = [](uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
  // AlignUp divides by these values, so 0 must not get past this point.
  if (!powerOfTwo(FSectionAlignment) || !powerOfTwo(FFileAlignment) || FFileAlignment > FSectionAlignment)
    Damaged("section or file alignment out of order");
  for (uint32_t i = 0; i < directoryCount; ++i) {
    const uint8_t* d = At(FBytes, FDirectoriesAt + 8 * i, 8);
    FDirectories.push_back({LoadLe32(d), LoadLe32(d + 4)});
  }
  FSectionTableAt = FOptionalAt + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint8_t* s = At(FBytes, FSectionTableAt + 40 * i, 40);
    TPeSection section;
    // A name of the full 8 bytes has no NUL to end it, so the length is bounded.
    section.Name.assign(reinterpret_cast<const char*>(s), strnlen(reinterpret_cast<const char*>(s), 8));
    section.VirtualSize = LoadLe32(s + 8);
    section.VirtualAddress = LoadLe32(s + 12);
    section.SizeOfRawData = LoadLe32(s + 16);
    section.PointerToRawData = LoadLe32(s + 20);
    section.Characteristics = LoadLe32(s + 36);
    // A section without raw data takes nothing from the file, so its pointer is not checked.
    if (section.SizeOfRawData && (section.PointerToRawData > FImageSize ||
                                  FImageSize - section.PointerToRawData < section.SizeOfRawData))
      Damaged("the section " + section.Name + " runs past the end of the file");
    // WithResources relies on this order: it takes the sections listed after the resources to be
    // the ones above them in memory.
    if (!FSections.empty() && section.VirtualAddress < FSections.back().VirtualAddress)
      Damaged("sections out of order");
    FSections.push_back(section);
  }
}

size_t TPeImage::ResourceSection() const {
  // The directory must point at the very start of a section, since the whole section is read and
  // replaced as resources.
  const uint32_t rva = FDirectories.size() > kDirectoryResource ? FDirectories[kDirectoryResource].VirtualAddress : 0;
  if (rva == 0) throw EResourceError("the player has no resource section, so no icon or version can be set in it");
  for (size_t i = 0; i < FSections.size(); ++i)
    if (FSections[i].VirtualAddress == rva) return i;
  throw EResourceError("the player's resources do not start a section of their own");
}

std::string_view TPeImage::ResourceBytes() const {
  if (FBytes.size() != FImageSize) throw EResourceError("internal error: the player's image was not read whole");
  const TPeSection& s = FSections[ResourceSection()];
  // Leaves out the file padding: raw size 0x1400 with VirtualSize 0x1234 gives 0x1234 bytes. The
  // view points into FBytes and must not outlive this image.
  return std::string_view(FBytes).substr(s.PointerToRawData, std::min(s.SizeOfRawData, s.VirtualSize ? s.VirtualSize : s.SizeOfRawData));
}

std::string TPeImage::ReadResourceBytes(const TReadAt& readAt) const {
  const TPeSection& s = FSections[ResourceSection()];
  std::string bytes(std::min(s.SizeOfRawData, s.VirtualSize ? s.VirtualSize : s.SizeOfRawData), '\0');
  if (readAt(s.PointerToRawData, bytes.data(), bytes.size()) != bytes.size())
    Damaged("the section " + s.Name + " runs past the end of the file");
  return bytes;
}

std::string TPeImage::WithResources(std::string_view resources) const {
  if (FBytes.size() != FImageSize) throw EResourceError("internal error: the player's image was not read whole");
  const size_t r = ResourceSection();
  const TPeSection& old = FSections[r];
  if (FDirectories.size() > kDirectorySecurity && FDirectories[kDirectorySecurity].Size != 0)
    throw EResourceError("the player is signed, and its signature would not survive new resources");
  // The new raw size is a multiple of the file alignment, so if the old one is too, the sections
  // behind it stay aligned after the shift.
  if (old.SizeOfRawData % FFileAlignment != 0 || old.PointerToRawData % FFileAlignment != 0)
    Damaged("its resource section is not aligned in the file");
  const uint32_t oldRawEnd = old.PointerToRawData + old.SizeOfRawData;
  const uint32_t newRaw = AlignUp(resources.size(), FFileAlignment);
  // The two shifts are independent, and negative when the resources shrink. With alignments 0x200
  // and 0x1000, going from raw size 0x1400 and VirtualSize 0x1234 to 0x1A01 bytes gives a raw size
  // of 0x1C00, a shift of 0x800 in the file, but none in memory, where both take 0x2000.
  const int64_t rawShift = int64_t(newRaw) - old.SizeOfRawData;
  const int64_t rvaShift = int64_t(AlignUp(resources.size(), FSectionAlignment)) - VirtualSpan(old, FSectionAlignment);
  const uint32_t oldEnd = old.VirtualAddress + VirtualSpan(old, FSectionAlignment);

  // What lies after the resources in memory and in the file moves with
  // them: only sections that nothing addresses in place, and that nothing
  // but the base relocations' data directory names, may do so.
  std::vector<TPeSection> sections = FSections;
  for (size_t i = r + 1; i < sections.size(); ++i) {
    TPeSection& s = sections[i];
    if (s.SizeOfRawData && s.PointerToRawData < oldRawEnd)
      Damaged("the section " + s.Name + " lies before the resources in the file");
    // When the resources still fit their span in memory, no address changes and the kind of the
    // later sections does not matter.
    if (rvaShift != 0) {
      // The flags alone do not suffice: a discardable, read-only section is still refused when a
      // directory other than the base relocations points into it.
      const bool movable = (s.Characteristics & kSectionDiscardable) &&
                           !(s.Characteristics & (kSectionExecute | kSectionWrite));
      for (size_t d = 0; d < FDirectories.size(); ++d) {
        const TDataDirectory& dir = FDirectories[d];
        const bool inside = dir.VirtualAddress >= s.VirtualAddress &&
                            dir.VirtualAddress < s.VirtualAddress + VirtualSpan(s, FSectionAlignment);
        if (inside && d != kDirectoryBaseReloc)
          throw EResourceError("the player's section " + s.Name +
                               " after its resources holds data the program addresses in place; it cannot be moved");
      }
      if (!movable)
        throw EResourceError("the player's section " + s.Name +
                             " after its resources is one the program may address in place; it cannot be moved");
      s.VirtualAddress = static_cast<uint32_t>(s.VirtualAddress + rvaShift);
    }
    // Sections without raw data have no place in the file to move.
    if (s.SizeOfRawData) s.PointerToRawData = static_cast<uint32_t>(s.PointerToRawData + rawShift);
  }
  // Together with the check on later sections this ensures that the file can be cut at the
  // resources: earlier sections end before them and later ones start after them.
  for (size_t i = 0; i < r; ++i)
    if (FSections[i].SizeOfRawData && FSections[i].PointerToRawData + FSections[i].SizeOfRawData > old.PointerToRawData)
      Damaged("the section " + FSections[i].Name + " lies after the resources in the file");
  // The debug directory names its data by file offsets as well.
  if (rawShift != 0 && FDirectories.size() > kDirectoryDebug && FDirectories[kDirectoryDebug].Size != 0) {
    const TDataDirectory& debug = FDirectories[kDirectoryDebug];
    for (const TPeSection& s : FSections) {
      if (debug.VirtualAddress < s.VirtualAddress || debug.VirtualAddress >= s.VirtualAddress + s.SizeOfRawData) continue;
      // Turns the directory's address into a file offset through the section that holds it. Each
      // 28-byte entry keeps its data's file offset at 24; data before the resources stays where it
      // is, and data at or after them is refused.
      const size_t at = s.PointerToRawData + (debug.VirtualAddress - s.VirtualAddress);
      for (uint32_t k = 0; k + 28 <= debug.Size; k += 28)
        if (LoadLe32(At(FBytes, at + k + 24, 4)) >= old.PointerToRawData)
          throw EResourceError("the player's debug data lies after its resources and cannot be moved");
    }
  }

  std::string image;
  image.reserve(FBytes.size() + std::max<int64_t>(rawShift, 0));
  image.append(FBytes, 0, old.PointerToRawData);
  image.append(resources);
  image.append(newRaw - resources.size(), '\0');
  // The tail runs to the end of the file, so bytes behind the last section are kept too.
  image.append(FBytes, oldRawEnd, std::string::npos);

  // VirtualSize takes the exact length, while the raw size includes the padding. The section's
  // address does not change, which is why resources laid out for ResourceRva() fit.
  sections[r].VirtualSize = static_cast<uint32_t>(resources.size());
  sections[r].SizeOfRawData = newRaw;
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t at = FSectionTableAt + 40 * i;
    Put32(image, at + 8, sections[i].VirtualSize);
    Put32(image, at + 12, sections[i].VirtualAddress);
    Put32(image, at + 16, sections[i].SizeOfRawData);
    Put32(image, at + 20, sections[i].PointerToRawData);
  }
  for (size_t d = 0; d < FDirectories.size(); ++d) {
    TDataDirectory dir = FDirectories[d];
    if (d == kDirectoryResource) {
      dir.Size = static_cast<uint32_t>(resources.size());
    } else if (dir.VirtualAddress >= oldEnd && dir.VirtualAddress != 0) {
      // The comparison uses addresses from before the move, as oldEnd does; directories below the
      // end of the old resources keep theirs.
      dir.VirtualAddress = static_cast<uint32_t>(dir.VirtualAddress + rvaShift);
    }
    Put32(image, FDirectoriesAt + 8 * d, dir.VirtualAddress);
    Put32(image, FDirectoriesAt + 8 * d + 4, dir.Size);
  }
  uint32_t imageEnd = 0;
  for (const TPeSection& s : sections)
    imageEnd = std::max(imageEnd, s.VirtualAddress + VirtualSpan(s, FSectionAlignment));
  // The size of the image in memory is the highest section end: a last section at 0x9000 with
  // VirtualSize 0x234 and alignment 0x1000 gives 0xA000.
  Put32(image, FOptionalAt + 56, AlignUp(imageEnd, FSectionAlignment));
  if (old.Characteristics & kSectionInitializedData) {
    const uint32_t initialized = LoadLe32(At(FBytes, FOptionalAt + 8, 4));
    // The total follows the change in raw size and stops at 0, in case the header states less than
    // the resources shrink by.
    Put32(image, FOptionalAt + 8, static_cast<uint32_t>(std::max<int64_t>(0, int64_t(initialized) + rawShift)));
  }
  // The symbol table, in a program that was not stripped, moves with the file.
  const size_t symbolsAt = FOptionalAt - 20 + 8;
  const uint32_t symbols = LoadLe32(At(FBytes, symbolsAt, 4));
  if (symbols >= oldRawEnd) Put32(image, symbolsAt, static_cast<uint32_t>(symbols + rawShift));
  // Has to come last, as the sum covers all the headers patched above. The field counts as zero,
  // so the old checksum copied into the image does not affect it.
  Put32(image, ChecksumOffset(), PeChecksum(image, ChecksumOffset()));
  return image;
}

}  // namespace foliant::pack::resources
