// The wide-register blend: four pixels at a time in SSE2 registers, every
// channel in a 16-bit lane. s * a + d * (256 - a) never exceeds 255 * 256,
// so its bits 8..15, computed modulo 2^16, are exactly the formula's byte.

#include "bitmap/Pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace foliant::bitmap::rows {

namespace {

// Four pixels whose alphas are in alpha (one per 32-bit lane); isOpaque marks
// the lanes where it is 255. The channels are split by byte parity rather
// than by pixel: the even bytes (blue, red) and the odd ones (green, alpha)
// each fill eight 16-bit lanes, two per pixel, so the pixel's weight only
// has to be copied into both halves of its 32-bit lane.
inline __m128i BlendFour(__m128i s, __m128i d, __m128i alpha, __m128i isOpaque) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i highBytes = _mm_set1_epi16(static_cast<short>(0xFF00));
  // Weight a, except 256 where a = 255: s * 256 + d * 0 is s itself, as an
  // opaque pixel must be; a = 0 gives d.
  const __m128i weight = _mm_sub_epi32(alpha, isOpaque);
  const __m128i w = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
  // s * w + d * (256 - w) = d * 256 + (s - d) * w. Only bits 8..15 of the
  // sum are wanted and the sum never reaches 2^16, so the 16-bit lanes may
  // wrap in between: (s - d) * w modulo 2^16 is all that is needed.
  const __m128i sEven = _mm_and_si128(s, lowBytes), sOdd = _mm_srli_epi16(s, 8);
  const __m128i dEven = _mm_and_si128(d, lowBytes), dOdd = _mm_srli_epi16(d, 8);
  const __m128i even = _mm_add_epi16(_mm_slli_epi16(d, 8), _mm_mullo_epi16(_mm_sub_epi16(sEven, dEven), w));
  const __m128i odd = _mm_add_epi16(_mm_and_si128(d, highBytes), _mm_mullo_epi16(_mm_sub_epi16(sOdd, dOdd), w));
  return _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, highBytes));
}

}  // namespace

void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(255);
  ptrdiff_t i = 0;
  // Eight pixels a turn: two independent chains keep the multipliers busy.
  // A run of eight all clear is skipped and all opaque is copied.
  for (; i + 8 <= count; i += 8) {
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
    const __m128i a0 = _mm_srli_epi32(s0, 24), a1 = _mm_srli_epi32(s1, 24);
    const __m128i opaque0 = _mm_cmpeq_epi32(a0, opaque), opaque1 = _mm_cmpeq_epi32(a1, opaque);
    const __m128i clear = _mm_cmpeq_epi32(_mm_or_si128(a0, a1), zero);
    const int opaqueMask = _mm_movemask_epi8(_mm_and_si128(opaque0, opaque1));
    if (opaqueMask == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), s0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), s1);
      continue;
    }
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    __m128i* d = reinterpret_cast<__m128i*>(dest + i);
    const __m128i r0 = BlendFour(s0, _mm_loadu_si128(d), a0, opaque0);
    const __m128i r1 = BlendFour(s1, _mm_loadu_si128(d + 1), a1, opaque1);
    _mm_storeu_si128(d, r0);
    _mm_storeu_si128(d + 1, r1);
  }
  if (i + 4 <= count) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    __m128i* d = reinterpret_cast<__m128i*>(dest + i);
    _mm_storeu_si128(d, BlendFour(s, _mm_loadu_si128(d), a, _mm_cmpeq_epi32(a, opaque)));
    i += 4;
  }
  for (; i < count; ++i) dest[i] = BlendWidePixel(source[i], dest[i]);
}

}  // namespace foliant::bitmap::rows

#else

namespace foliant::bitmap::rows {

// Without SSE2 the same formula one pixel at a time.
void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) dest[i] = BlendWidePixel(source[i], dest[i]);
}

}  // namespace foliant::bitmap::rows

#endif
