#include <cstring>

#include "bitmap/Pixels.h"

namespace foliant::bitmap::rows {

void Copy(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  // memmove takes overlapping rows and is the same routine as memcpy in the
  // C library; with the one test here the call ends in a jump to it.
  if (count > 0) std::memmove(dest, source, static_cast<size_t>(count) * sizeof(TovColor));
}

void Keyed(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const TovColor s = source[i];
    // Written as a select so that the compiler can keep the loop in vectors.
    dest[i] = (s & 0xFFFFFF) != KeyColor ? (s | 0xFF000000u) : dest[i];
  }
}

void BlendPlain(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const TovColor s = source[i];
    const uint32_t a = s >> 24;
    if (a == 0) continue;
    if (a == 255) {
      dest[i] = s;
      continue;
    }
    const TovColor d = dest[i];
    const uint32_t na = 255 - a;
    const uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * na) >> 8;
    const uint32_t g = ((s >> 8 & 0xFF) * a + (d >> 8 & 0xFF) * na) >> 8;
    const uint32_t r = ((s >> 16 & 0xFF) * a + (d >> 16 & 0xFF) * na) >> 8;
    dest[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

TovColor BlendWidePixel(TovColor source, TovColor dest) {
  const uint32_t a = source >> 24;
  if (a == 0) return dest;
  if (a == 255) return source;
  TovColor result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = source >> shift & 0xFF;
    const uint32_t d = dest >> shift & 0xFF;
    result |= ((s * a + d * (256 - a)) >> 8) << shift;
  }
  return result;
}

void Fill(TovColor* dest, ptrdiff_t count, TovColor value) {
  for (ptrdiff_t i = 0; i < count; ++i) dest[i] = value;
}

void FillArea(TovColor* bits, ptrdiff_t rowLength, int32_t left, int32_t top, int32_t right,
              int32_t bottom, TovColor value) {
  const ptrdiff_t width = ptrdiff_t{right} - left + 1;
  for (ptrdiff_t y = top; y <= bottom; ++y) Fill(bits + y * rowLength + left, width, value);
}

void SetAlpha(TovColor* dest, ptrdiff_t count, uint8_t alpha) {
  const TovColor high = TovColor{alpha} << 24;
  for (ptrdiff_t i = 0; i < count; ++i) dest[i] = (dest[i] & 0xFFFFFF) | high;
}

}  // namespace foliant::bitmap::rows
