/*
 * Builds a whole PNG in memory: the rows, each with its filter byte, are deflated by zlib, then
 * the signature and three chunks are written in order. AppendChunk frames each chunk with its
 * length and checksum, and AppendBe32 writes the big-endian numbers PNG calls for.
 */
#include "tools/pack/web/PngWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace foliant::pack::web {

namespace {

void AppendBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The array of 5 holds a type to four letters and the closing zero at compile time. The checksum
// covers type and data but not the length, hence start is taken after the length is written.
void AppendChunk(std::string& out, const char (&type)[5], std::string_view data) {
  AppendBe32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
  AppendBe32(out, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::string PngFromRgba(uint32_t width, uint32_t height, std::string_view rgba) {
  // The limit on the sides comes first and the product is taken in 64 bits, so a large size cannot
  // wrap round and match a short buffer.
  if (width == 0 || height == 0 || width > 0x10000 || height > 0x10000 ||
      rgba.size() != static_cast<uint64_t>(width) * height * 4)
    throw std::invalid_argument("pixels of another size than the picture's");
  // Each row after its filter byte: none (icons are small, the gain of
  // filters slight).
  std::string rows;
  rows.reserve((width * 4 + 1) * static_cast<size_t>(height));
  for (uint32_t y = 0; y < height; ++y) {
    rows += '\0';
    rows.append(rgba.substr(static_cast<size_t>(y) * width * 4, width * 4));
  }
  // compressBound gives the worst case; compress2 replaces it with the length really used, to
  // which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 9) != Z_OK)
    throw std::runtime_error("the picture's pixels did not compress");
  packed.resize(packedSize);

  std::string header;
  AppendBe32(header, width);
  AppendBe32(header, height);
  header += "\x08\x06\x00\x00\x00";  // 8 bits, RGBA, deflate, no filter set beyond 0, no interlace
  // The literal is appended only up to its first zero byte, so the header stands at 10 bytes here;
  // resizing adds the three zeros that complete its 13.
  header.resize(13);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace foliant::pack::web
