/*
 * Picks one image out of an icon and turns it into a PNG. PNG images pass through unchanged; for a
 * bitmap, the header gives the places of palette, colour rows and mask, the length is checked
 * against them, and the pixels are drawn into an RGBA buffer that PngFromRgba packs. Alpha is
 * settled last, because whether a 32-bit bitmap has any is known only once its pixels have been
 * read.
 */
#include "tools/pack/web/IconPng.h"

#include "base/ByteOrder.h"
#include "tools/pack/web/PngWriter.h"

namespace foliant::pack::web {

namespace {

// The width is kept in one byte, which cannot hold 256, so 0 stands for it: 48 gives 48, 0 gives
// 256.
unsigned Side(uint8_t stored) { return stored ? stored : 256; }

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

// Null for an empty list; otherwise a pointer into images, valid as long as the vector's elements
// are. The best so far gives way only to a strictly better image, so the first of equals stays.
const resources::TIconImage* ShelfIconImage(const std::vector<resources::TIconImage>& images) {
  const resources::TIconImage* best = nullptr;
  const auto better = [](const resources::TIconImage& a, const resources::TIconImage& b) {
    const unsigned sa = Side(a.Width), sb = Side(b.Width);
    if (sa != sb) {
      // With a target of 64, 256 beats 48 for being large enough, 64 beats 256 for being nearer,
      // and 48 beats 16 when neither reaches it.
      const bool bigA = sa >= kShelfIconSide, bigB = sb >= kShelfIconSide;
      if (bigA != bigB) return bigA;
      return bigA ? sa < sb : sa > sb;
    }
    return a.BitCount > b.BitCount;
  };
  for (const resources::TIconImage& image : images)
    if (!best || better(image, *best)) best = &image;
  return best;
}

std::optional<std::string> IconImagePng(const resources::TIconImage& image) {
  if (image.Png) return image.Bytes;
  const std::string& b = image.Bytes;
  // Must precede the loads below, which read fields up to byte 36 of the header.
  if (b.size() < 40 || LoadLe32(Bytes(b)) != 40) return std::nullopt;
  const auto width = static_cast<int32_t>(LoadLe32(Bytes(b) + 4));
  const auto doubled = static_cast<int32_t>(LoadLe32(Bytes(b) + 8));
  const uint16_t bits = LoadLe16(Bytes(b) + 14);
  const uint32_t compression = LoadLe32(Bytes(b) + 16);
  const uint32_t used = LoadLe32(Bytes(b) + 32);
  // The height counts the colour rows and the mask's.
  if (width <= 0 || width > 1024 || doubled <= 0 || doubled > 2048 || doubled % 2 || compression != 0)
    return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  const auto w = static_cast<size_t>(width), h = static_cast<size_t>(doubled / 2);
  // A count of 0 means the full palette for the depth, 16 entries at 4 bits. The cap of 256 is
  // applied before the count enters any offset.
  const size_t colours = bits <= 8 ? (used ? used : size_t(1) << bits) : 0;
  if (colours > 256) return std::nullopt;
  const size_t palette = 40, pixels = palette + colours * 4;
  // Rows are padded to 4 bytes: two pixels at 24 bits are 48 bits, (48 + 31) / 32 * 4 = 8 bytes.
  const size_t stride = (w * bits + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
  const size_t mask = pixels + stride * h;
  if (b.size() < mask) return std::nullopt;
  // A bitmap cut short within its mask is still drawn, as if it had none.
  const bool hasMask = b.size() >= mask + maskStride * h;

  std::string rgba(w * h * 4, '\0');
  bool anyAlpha = false;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = Bytes(b) + pixels + stride * (h - 1 - y);  // rows stored bottom up
    for (size_t x = 0; x < w; ++x) {
      uint8_t r, g, bl, a = 255;
      if (bits >= 24) {
        const uint8_t* p = row + x * (bits / 8);
        bl = p[0], g = p[1], r = p[2];
        if (bits == 32) {
          a = p[3];
          anyAlpha = anyAlpha || a != 0;
        }
      } else {
        const size_t bit = x * bits;
        // The leftmost pixel lies in the highest bits: at 4 bits, x = 1 gives bit 4 and a shift of
        // 0, the low half of the first byte.
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // A palette may hold fewer entries than the depth can index; this keeps the read below
        // inside it.
        if (index >= colours) return std::nullopt;
        const uint8_t* entry = Bytes(b) + palette + index * 4;
        bl = entry[0], g = entry[1], r = entry[2];
      }
      char* out = rgba.data() + (y * w + x) * 4;
      out[0] = static_cast<char>(r), out[1] = static_cast<char>(g), out[2] = static_cast<char>(bl);
      out[3] = static_cast<char>(a);
    }
  }
  // The mask decides where the colour bitmap has no alpha of its own.
  if (!(bits == 32 && anyAlpha) && hasMask) {
    // One bit a pixel, highest bit leftmost, a set bit meaning transparent. Only alpha is
    // overwritten; the colour underneath stays.
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* row = Bytes(b) + mask + maskStride * (h - 1 - y);
      for (size_t x = 0; x < w; ++x)
        rgba[(y * w + x) * 4 + 3] = (row[x / 8] >> (7 - x % 8)) & 1 ? '\0' : static_cast<char>(255);
    }
  } else if (bits == 32 && !anyAlpha) {
    // With neither alpha nor mask the picture would be wholly invisible, so it is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = static_cast<char>(255);
  }
  return PngFromRgba(static_cast<uint32_t>(w), static_cast<uint32_t>(h), rgba);
}

}  // namespace foliant::pack::web
