/*
 * Builds small PE images in memory, and resource sections to put in them. MakePeImage first lists
 * the sections, then writes the fixed headers, then appends each section while filling in its
 * table row and data directories; the totals go in last, once the sizes are known.
 * WithResourceBytes reads a finished image back through TPeImage to find the section it
 * overwrites, and SharedLevelsResources makes bytes that can be put there.
 */
#include "tools/pack/resources/testing/PeFixture.h"

#include <stdexcept>
#include <vector>

#include "base/ByteOrder.h"
#include "tools/pack/resources/PeImage.h"

namespace foliant::pack::resources::testing {

namespace {

struct TSectionLayout {
  const char* Name;
  // Kept without padding: this length becomes the virtual size, and the padded length the raw
  // size.
  std::string Bytes;
  uint32_t Characteristics;
};

// The outer remainder keeps an exact multiple as it is: 0x180 bytes grow to 0x200, while 0x200
// bytes gain nothing.
std::string Padded(std::string bytes, size_t to) {
  bytes.append((to - bytes.size() % to) % to, '\0');
  return bytes;
}

// These overwrite bytes in place and never lengthen the string, so the whole field must already
// lie inside it.
void Put16(std::string& s, size_t at, uint16_t v) { StoreLe16(reinterpret_cast<uint8_t*>(&s[at]), v); }
void Put32(std::string& s, size_t at, uint32_t v) { StoreLe32(reinterpret_cast<uint8_t*>(&s[at]), v); }

}  // namespace

TResourceTree TPeFixture::DefaultResources() {
  TResourceTree tree;
  const auto en = TResourceKey::FromId(0x0409);
  // One 16-pixel icon: header, pixels and mask, 1128 bytes. Of the header only its size field is
  // set; the rest stays filler.
  std::string bitmap(40 + 16 * 16 * 4 + 16 * 4, '\x11');
  StoreLe32(reinterpret_cast<uint8_t*>(bitmap.data()), 40);
  tree[TResourceKey::FromId(kTypeIcon)][TResourceKey::FromId(1)][en] = {bitmap, 0};
  // The group's 6-byte header and the first 8 bytes of its one entry. The two appends below add
  // the image's length and its id, which must be the id the icon is stored under above, making 20
  // bytes.
  std::string group("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14);
  AppendLe32(group, static_cast<uint32_t>(bitmap.size()));
  AppendLe16(group, 1);
  tree[TResourceKey::FromId(kTypeGroupIcon)][TResourceKey::FromId(1)][en] = {group, 0};
  tree[TResourceKey::FromId(10)][TResourceKey::FromName(u"FLVPLAYBACK")][en] = {"FWS movie bytes", 0};
  tree[TResourceKey::FromId(24)][TResourceKey::FromId(1)][en] = {"<assembly/>", 0};
  return tree;
}

std::string MakePeImage(const TPeFixture& f) {
  const size_t optionalSize = f.Is64 ? 240 : 224;
  const size_t peAt = 0x40, optionalAt = peAt + 24;
  // The 16 directories of 8 bytes end the optional header: 112 + 128 = 240 for 64-bit, 96 + 128 =
  // 224 for 32-bit.
  const size_t directoriesAt = optionalAt + (f.Is64 ? 112 : 96);
  const size_t tableAt = optionalAt + optionalSize;

  std::vector<TSectionLayout> sections;
  sections.push_back({".text", std::string(0x180, '\xC3'), 0x60000020});
  // The tree's data entries hold addresses, so this must equal what the loop below assigns: .text
  // starts at 0x1000 and fills one 0x1000 step, which puts the next section at 0x2000.
  const uint32_t resourceRva = 0x2000;
  if (f.WithResources) sections.push_back({".rsrc", WriteResourceTree(f.Resources, resourceRva), 0xC0000040});
  sections.push_back({".reloc", std::string(kFixtureRelocations, sizeof kFixtureRelocations - 1),
                      f.WritableAfterResources ? 0xC0000040u : 0x42000040u});
  sections.push_back({"/4", std::string(kFixtureDebugLink, sizeof kFixtureDebugLink - 1), 0x42000040});

  // The headers must fit in this one block. With four sections the 64-bit table ends at 0x148 +
  // 160 = 0x1E8; a fifth row would pass 0x200.
  std::string image(kFixtureFileAlignment, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3C, peAt);
  image.replace(peAt, 4, std::string("PE\0\0", 4));
  Put16(image, peAt + 4, f.Is64 ? 0x8664 : 0x14C);
  Put16(image, peAt + 6, static_cast<uint16_t>(sections.size()));
  Put16(image, peAt + 20, static_cast<uint16_t>(optionalSize));
  Put16(image, peAt + 22, 0x0102);
  Put16(image, optionalAt, f.Is64 ? 0x20B : 0x10B);
  Put32(image, optionalAt + 32, kFixtureSectionAlignment);
  Put32(image, optionalAt + 36, kFixtureFileAlignment);
  Put32(image, optionalAt + 60, kFixtureFileAlignment);  // SizeOfHeaders
  Put16(image, optionalAt + 68, 2);                      // GUI
  // The directory count sits just before the directories in both formats, so one expression serves
  // both.
  Put32(image, directoriesAt - 4, 16);

  uint32_t rva = 0x1000, initialized = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    const TSectionLayout& s = sections[i];
    const size_t at = tableAt + 40 * i;
    image.replace(at, std::string(s.Name).size(), s.Name);
    const std::string raw = Padded(s.Bytes, kFixtureFileAlignment);
    Put32(image, at + 8, static_cast<uint32_t>(s.Bytes.size()));
    Put32(image, at + 12, rva);
    Put32(image, at + 16, static_cast<uint32_t>(raw.size()));
    // The section's bytes will land at the present end of the image, so this must be read before
    // they are appended. Headers and sections are padded, which keeps the offset aligned.
    Put32(image, at + 20, static_cast<uint32_t>(image.size()));
    Put32(image, at + 36, s.Characteristics);
    // 0x40 marks initialized data; .text lacks it and is left out of the sum.
    if (s.Characteristics & 0x40) initialized += static_cast<uint32_t>(raw.size());
    const std::string name = s.Name;
    if (name == ".rsrc") {
      Put32(image, directoriesAt + 8 * 2, rva);
      Put32(image, directoriesAt + 8 * 2 + 4, static_cast<uint32_t>(s.Bytes.size()));
    } else if (name == ".reloc") {
      Put32(image, directoriesAt + 8 * 5, rva);
      Put32(image, directoriesAt + 8 * 5 + 4, static_cast<uint32_t>(s.Bytes.size()));
      if (f.ImportsAfterResources) {
        // The import directory is only pointed at four bytes inside .reloc; no real import table
        // is written there.
        Put32(image, directoriesAt + 8 * 1, rva + 4);
        Put32(image, directoriesAt + 8 * 1 + 4, 4);
      }
    }
    image += raw;
    // Addresses advance by the unpadded size rounded up to the section alignment: 0x180 bytes take
    // 0x1000.
    rva += static_cast<uint32_t>((s.Bytes.size() + kFixtureSectionAlignment - 1) / kFixtureSectionAlignment *
                                 kFixtureSectionAlignment);
  }
  if (f.Signed) {
    // Unlike the other directories, the certificate entry holds a file offset, not an address. Its
    // bytes lie after the last section and belong to none.
    Put32(image, directoriesAt + 8 * 4, static_cast<uint32_t>(image.size()));
    Put32(image, directoriesAt + 8 * 4 + 4, 8);
    image += std::string(8, '\x5A');
  }
  Put32(image, optionalAt + 8, initialized);
  Put32(image, optionalAt + 56, rva);  // SizeOfImage
  return image;
}

std::string WithResourceBytes(std::string image, std::string_view bytes) {
  const TPeImage pe(image);
  const TPeSection& section = pe.Sections()[pe.ResourceSection()];
  // The limit is the unpadded size from the header. Shorter bytes are allowed and leave the old
  // tail of the section in place; the image's length never changes.
  if (bytes.size() > section.VirtualSize) throw std::invalid_argument("the resource section is too short");
  image.replace(section.PointerToRawData, bytes.size(), bytes);
  return image;
}

std::string SharedLevelsResources(uint32_t sectionRva, uint16_t n) {
  // For n = 2 a directory takes 32 bytes: the three lie at 0, 32 and 64, the data entry at 96, its
  // data at 112.
  const uint32_t directorySize = 16 + 8u * n;
  std::string bytes;
  const auto directory = [&](uint32_t childField) {
    bytes.append(12, '\0');
    AppendLe16(bytes, 0);
    AppendLe16(bytes, n);
    for (uint16_t id = 1; id <= n; ++id) {
      AppendLe32(bytes, id);
      AppendLe32(bytes, childField);
    }
  };
  // The high bit marks an offset to another directory. The languages' entries go without it, so
  // theirs leads to a data entry.
  directory(0x80000000 | directorySize);      // every type: the names' directory
  directory(0x80000000 | 2 * directorySize);  // every name: the languages' directory
  directory(3 * directorySize);               // every language: the one data entry
  // Directory offsets count from the section's start, but a data entry holds an image address,
  // hence sectionRva.
  AppendLe32(bytes, sectionRva + 3 * directorySize + 16);
  AppendLe32(bytes, 64);
  AppendLe32(bytes, 0);
  AppendLe32(bytes, 0);
  bytes.append(64, 'd');
  return bytes;
}

}  // namespace foliant::pack::resources::testing
