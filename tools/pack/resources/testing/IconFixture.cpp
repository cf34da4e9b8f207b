/*
 * Builds .ico files in memory for the tests. MakeIconFile asks IconImageBytes for each image's
 * data, writes one directory entry for it and joins the directory and the data at the end, so the
 * offsets in the entries must be worked out before the data is in place.
 */
#include "tools/pack/resources/testing/IconFixture.h"

#include "base/ByteOrder.h"

namespace foliant::pack::resources::testing {

std::string IconImageBytes(const TIconImage& image) {
  const auto side = static_cast<uint32_t>(image.Size);
  std::string bytes;
  if (image.Png) {
    bytes = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // PNG stores width and height as four big-endian bytes, unlike the little-endian bitmap
    // fields: side 256 becomes 00 00 01 00.
    bytes += std::string("\0\0", 2) + char(side >> 8) + char(side & 0xFF);
    bytes += std::string("\0\0", 2) + char(side >> 8) + char(side & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes.append(side * 3, static_cast<char>('P' + image.Size % 7));
  } else {
    AppendLe32(bytes, 40);
    AppendLe32(bytes, side);
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // side.
    AppendLe32(bytes, 2 * side);
    AppendLe16(bytes, 1);
    AppendLe16(bytes, 32);
    bytes.append(24, '\0');
    // Mask rows hold one bit a pixel, padded to four bytes. Side 16 gives 1024 bytes of pixels and
    // 64 of mask.
    bytes.append(side * side * 4 + (side + 31) / 32 * 4 * side, static_cast<char>('B' + image.Size % 7));
  }
  return bytes;
}

std::string MakeIconFile(const std::vector<TIconImage>& images) {
  std::string head, data;
  AppendLe16(head, 0);
  AppendLe16(head, 1);
  AppendLe16(head, static_cast<uint16_t>(images.size()));
  // Data starts after the 6-byte header and 16 bytes an entry: at 38 for two images.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const TIconImage& image : images) {
    const std::string bytes = IconImageBytes(image);
    // The side has a single byte, where 0 stands for 256.
    const char side = static_cast<char>(image.Size >= 256 ? 0 : image.Size);
    head += side;
    head += side;
    head += std::string("\0\0", 2);
    AppendLe16(head, 1);
    AppendLe16(head, 32);
    AppendLe32(head, static_cast<uint32_t>(bytes.size()));
    AppendLe32(head, offset);
    offset += static_cast<uint32_t>(bytes.size());
    data += bytes;
  }
  return head + data;
}

}  // namespace foliant::pack::resources::testing
