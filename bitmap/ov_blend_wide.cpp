// The wide-register blend: four pixels at a time in SSE2 registers, every
// channel widened to 16 bits. s * a + d * (256 - a) never exceeds 255 * 256,
// so its bits 8..15, computed modulo 2^16, are exactly the formula's byte.

#include "bitmap/ov_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace foliant::rows {

namespace {

// Four pixels whose alphas are in alpha (one per 32-bit lane); isOpaque marks
// the lanes where it is 255.
inline __m128i BlendFour(__m128i s, __m128i d, __m128i alpha, __m128i isOpaque) {
  const __m128i zero = _mm_setzero_si128();
  // Weight a, except 256 where a = 255: s * 256 + d * 0 is s itself, as an
  // opaque pixel must be; a = 0 gives d.
  const __m128i weight = _mm_sub_epi32(alpha, isOpaque);
  const __m128i weight16 = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
  const __m128i wLo = _mm_unpacklo_epi32(weight16, weight16);
  const __m128i wHi = _mm_unpackhi_epi32(weight16, weight16);
  // s * w + d * (256 - w) = d * 256 + (s - d) * w. Only bits 8..15 of the
  // sum are wanted and the sum never reaches 2^16, so the 16-bit lanes may
  // wrap in between: (s - d) * w modulo 2^16 is all that is needed.
  const __m128i dLo = _mm_unpacklo_epi8(zero, d);  // d * 256
  const __m128i dHi = _mm_unpackhi_epi8(zero, d);
  const __m128i diffLo = _mm_sub_epi16(_mm_unpacklo_epi8(s, zero), _mm_srli_epi16(dLo, 8));
  const __m128i diffHi = _mm_sub_epi16(_mm_unpackhi_epi8(s, zero), _mm_srli_epi16(dHi, 8));
  const __m128i lo = _mm_srli_epi16(_mm_add_epi16(dLo, _mm_mullo_epi16(diffLo, wLo)), 8);
  const __m128i hi = _mm_srli_epi16(_mm_add_epi16(dHi, _mm_mullo_epi16(diffHi, wHi)), 8);
  return _mm_packus_epi16(lo, hi);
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

}  // namespace foliant::rows

#else

namespace foliant::rows {

// Without SSE2 the same formula one pixel at a time.
void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) dest[i] = BlendWidePixel(source[i], dest[i]);
}

}  // namespace foliant::rows

#endif
