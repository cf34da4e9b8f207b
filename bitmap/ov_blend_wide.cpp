// The wide-register blend: four pixels at a time in SSE2 registers, every
// channel widened to 16 bits. s * a + d * (256 - a) never exceeds
// 255 * 256, so the unsigned 16-bit lanes hold it without wrapping and the
// logical shift by 8 gives exactly the formula's bytes.

#include "bitmap/ov_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace foliant::rows {

void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(255);
  const __m128i full = _mm_set1_epi16(256);
  ptrdiff_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i isOpaque = _mm_cmpeq_epi32(alpha, opaque);
    const int opaqueMask = _mm_movemask_epi8(isOpaque);
    if (opaqueMask == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;

    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
    // a in both 16-bit halves of each pixel's 32-bit lane, then spread over
    // the four channels of each pixel.
    const __m128i alpha16 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i aLo = _mm_unpacklo_epi32(alpha16, alpha16);
    const __m128i aHi = _mm_unpackhi_epi32(alpha16, alpha16);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi)));
    const __m128i blended = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
    // a = 0 already yields d; a = 255 must store s itself.
    const __m128i result = _mm_or_si128(_mm_and_si128(isOpaque, s), _mm_andnot_si128(isOpaque, blended));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), result);
  }
  for (; i < count; ++i) dest[i] = BlendWidePixel(source[i], dest[i]);
}

}  // namespace foliant::rows

#else

namespace foliant::rows {

// Without SSE2 the same formula one pixel at a time.
void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) dest[i] = BlendWidePixel(source[i], dest[i]);
}

}  // namespace foliant::rows

#endif
