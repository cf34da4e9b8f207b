/*
 * Takes a PNG held in memory apart into its width, height and plain RGBA bytes. ReadRgbaPng walks
 * the chunks in one pass, joining the IDAT data, and inflates it only after the walk has met IEND.
 * Gunzip shares the same zlib loop under another window setting.
 */
#include "tools/pack/web/testing/PngRead.h"

#include <zlib.h>

#include <stdexcept>

namespace foliant::pack::web::testing {

namespace {

// Big-endian, as PNG stores its numbers: 00 00 01 02 gives 258. The caller must have four bytes at
// that offset.
uint32_t Be32(std::string_view s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string Inflate(std::string_view bytes, int windowBits) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) throw std::runtime_error("zlib");
  std::string out;
  char buffer[1 << 14];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int result = Z_OK;
  // Input that ends early makes inflate report Z_BUF_ERROR once it can get no further, so the loop
  // still ends.
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  // Bytes left over after the stream's end count as damage too.
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) throw std::runtime_error("damaged compressed bytes");
  return out;
}

}  // namespace

TPngPicture ReadRgbaPng(std::string_view png) {
  if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) throw std::runtime_error("no PNG signature");
  TPngPicture picture;
  std::string packed;
  bool ended = false;
  for (size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) throw std::runtime_error("a short chunk");
    const uint32_t size = Be32(png, at);
    const std::string_view type = png.substr(at + 4, 4), data = png.substr(at + 8, size);
    // The CRC covers the type and the data but not the length, hence the start at 4.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), size + 4);
    if (Be32(png, at + 8 + size) != crc) throw std::runtime_error("a chunk's CRC is wrong");
    if (type == "IHDR") {
      picture.Width = Be32(data, 0);
      picture.Height = Be32(data, 4);
      if (data.substr(8) != std::string_view("\x08\x06\x00\x00\x00", 5)) throw std::runtime_error("not 8-bit RGBA");
    } else if (type == "IDAT") {
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    // Length, type and CRC take 12 bytes: a 13-byte IHDR at 8 puts the next chunk at 33.
    at += 12 + size;
  }
  if (!ended) throw std::runtime_error("no IEND");
  const std::string rows = Inflate(packed, 15);
  // A filter byte leads each row: a 2 by 3 picture has a stride of 9 and 27 bytes in all.
  const size_t stride = picture.Width * 4 + 1;
  if (rows.size() != stride * picture.Height) throw std::runtime_error("rows of another size");
  for (uint32_t y = 0; y < picture.Height; ++y) {
    if (rows[y * stride] != 0) throw std::runtime_error("a filter the writer does not use");
    picture.Rgba += rows.substr(y * stride + 1, stride - 1);
  }
  return picture;
}

// Adding 16 to the window bits makes zlib expect a gzip wrapper.
std::string Gunzip(std::string_view gz) { return Inflate(gz, 16 + 15); }

}  // namespace foliant::pack::web::testing
