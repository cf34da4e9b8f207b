#pragma once
// Small helpers of the bitmap unit: rectangles and the processor's MMX test.

#include <cstdint>
#include <string>

#include "base/Stream.h"

namespace foliant::bitmap {

// (Left, Top, Right, Bottom); Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}

// Right - Left and Bottom - Top, wrapping like the 32-bit subtraction they are.
int32_t RectWidth(const TRect& r);
int32_t RectHeight(const TRect& r);
// Width or height 0 or less. Judged on the exact difference, so a rectangle
// whose extent does not fit in 32 bits is not mistaken for an empty one.
bool RectEmpty(const TRect& r);

// The MMX decision from what the identification instruction reports:
// the instruction exists, family (signature >> 8 & 15) at least 5 and
// feature bit 23 of leaf 1 set.
bool MmxFromIdentification(bool identificationExists, uint32_t signature, uint32_t features);

// Whether this processor has MMX; tested once when the program starts.
bool HasMmx();
// Leaves the MMX register state (EMMS) when the processor has MMX, so that
// floating-point arithmetic may follow wide-register pixel work.
void ClearMmxState();

}  // namespace foliant::bitmap
