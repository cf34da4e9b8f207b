#include "tools/pack/resources/IconFile.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack::resources {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr size_t kHeaderSize = 6;
// An entry in the file ends in a 4-byte offset, one in the group in a 2-byte icon id; the 12 bytes
// before that are laid out alike.
constexpr size_t kFileEntrySize = 16;
constexpr size_t kGroupEntrySize = 14;
constexpr uint32_t kBitmapHeaderSize = 40;  // BITMAPINFOHEADER

[[noreturn]] void Damaged(const std::string& what) { throw EResourceError("the icon file is damaged: " + what); }

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The header of an icon directory: reserved 0, type 1 (2 is a cursor),
// and the number of images.
uint16_t ImageCount(std::string_view bytes, size_t entrySize, const char* what) {
  const std::string damaged = std::string(what) + " is damaged: ";
  if (bytes.size() < kHeaderSize) throw EResourceError(damaged + "shorter than its header");
  if (LoadLe16(Bytes(bytes)) != 0 || LoadLe16(Bytes(bytes) + 2) != 1)
    throw EResourceError(std::string(what) + " is no icon (its header says another type)");
  const uint16_t count = LoadLe16(Bytes(bytes) + 4);
  if (count == 0) throw EResourceError(damaged + "it holds no images");
  // Dividing the room that is left avoids a product to compare: 30 bytes with a count of 2 leave
  // 24, which hold one 16-byte entry, so the file is refused.
  if ((bytes.size() - kHeaderSize) / entrySize < count) throw EResourceError(damaged + "shorter than its directory");
  return count;
}

// A byte cannot hold 256, so 0 is written out as 256 here.
std::string Size(uint8_t width, uint8_t height) {
  return std::to_string(width ? width : 256) + "x" + std::to_string(height ? height : 256);
}

}  // namespace

std::vector<TIconImage> ReadIconFile(std::string_view file) {
  const uint16_t count = ImageCount(file, kFileEntrySize, "the icon file");
  // With two images the directory ends at 6 + 2 * 16 = 38, and no image may start before that.
  const size_t directoryEnd = kHeaderSize + kFileEntrySize * count;
  std::vector<TIconImage> images;
  std::vector<std::string> names;
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = Bytes(file) + kHeaderSize + kFileEntrySize * i;
    names.push_back("image " + std::to_string(i + 1) + " (" + Size(e[0], e[1]) + ")");
    const uint32_t size = LoadLe32(e + 8), offset = LoadLe32(e + 12);
    if (size == 0) Damaged(names.back() + " has no bytes");
    // The offset is tested first so that the subtraction cannot wrap; offset + size in 32 bits
    // could wrap and seem to fit.
    if (offset > file.size() || file.size() - offset < size) Damaged(names.back() + " lies outside the file");
    if (offset < directoryEnd) Damaged(names.back() + " lies over the file's directory");
    spans.emplace_back(offset, size);
    TIconImage image;
    image.Width = e[0];
    image.Height = e[1];
    image.ColorCount = e[2];
    image.Planes = LoadLe16(e + 4);
    image.BitCount = LoadLe16(e + 6);
    // The bytes are copied, so the images do not depend on the caller's buffer.
    image.Bytes = std::string(file.substr(offset, size));
    images.push_back(std::move(image));
  }
  std::vector<std::pair<uint32_t, uint32_t>> sorted = spans;
  // Once ordered by offset, comparing neighbours is enough to find an overlap. Images that touch
  // are allowed: (38, 100) and (138, 50) pass, as 138 is not greater than 138. Two entries sharing
  // one offset are refused, since neither size is 0.
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i - 1].first + uint64_t(sorted[i - 1].second) > sorted[i].first) Damaged("two images overlap");
  for (size_t i = 0; i < images.size(); ++i) {
    TIconImage& image = images[i];
    // Four bytes decide which kind of image is meant; the full signature is then required, so a
    // damaged PNG is reported as such and not as an unknown format. The least length, 29, covers
    // the signature, a chunk's length and type, and the 13 bytes of the header chunk.
    image.Png = image.Bytes.size() >= 4 && image.Bytes.compare(0, 4, "\x89PNG") == 0;
    if (image.Png) {
      if (image.Bytes.compare(0, kPngSignature.size(), kPngSignature) != 0 || image.Bytes.size() < 8 + 8 + 13)
        Damaged(names[i] + " has a damaged PNG signature or header");
    } else if (image.Bytes.size() < kBitmapHeaderSize ||
               LoadLe32(Bytes(image.Bytes)) != kBitmapHeaderSize) {
      Damaged(names[i] + " is neither a PNG image nor a bitmap");
    }
  }
  return images;
}

std::string IconGroupResource(const std::vector<TIconImage>& images, uint16_t firstId) {
  std::string group;
  AppendLe16(group, 0);
  AppendLe16(group, 1);
  AppendLe16(group, static_cast<uint16_t>(images.size()));
  // Ids follow the order of the images: three images from firstId 7 are listed as 7, 8 and 9. The
  // caller must store the icon resources under the same ids.
  uint16_t id = firstId;
  for (const TIconImage& image : images) {
    group += static_cast<char>(image.Width);
    group += static_cast<char>(image.Height);
    group += static_cast<char>(image.ColorCount);
    group += '\0';
    AppendLe16(group, image.Planes);
    AppendLe16(group, image.BitCount);
    AppendLe32(group, static_cast<uint32_t>(image.Bytes.size()));
    AppendLe16(group, id++);
  }
  return group;
}

std::vector<std::string> IconGroupSizes(std::string_view group) {
  const uint16_t count = ImageCount(group, kGroupEntrySize, "an icon group");
  std::vector<std::string> sizes;
  for (uint16_t i = 0; i < count; ++i) {
    // No bounds check is needed here, because ImageCount has refused a group too short for its
    // count.
    const uint8_t* e = Bytes(group) + kHeaderSize + kGroupEntrySize * i;
    sizes.push_back(Size(e[0], e[1]));
  }
  return sizes;
}

std::vector<TIconGroupEntry> IconGroupEntries(std::string_view group) {
  const uint16_t count = ImageCount(group, kGroupEntrySize, "an icon group");
  std::vector<TIconGroupEntry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = Bytes(group) + kHeaderSize + kGroupEntrySize * i;
    TIconGroupEntry entry;
    entry.Image.Width = e[0];
    entry.Image.Height = e[1];
    entry.Image.ColorCount = e[2];
    entry.Image.Planes = LoadLe16(e + 4);
    entry.Image.BitCount = LoadLe16(e + 6);
    entry.Id = LoadLe16(e + 12);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace foliant::pack::resources
