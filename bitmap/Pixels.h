#pragma once
// 32-bit pixels and the whole-row routines that do all per-pixel work.
//
// A TovColor is 0xAARRGGBB, straight (not premultiplied); in memory its bytes
// run blue, green, red, alpha. The routines are picked once, when the program
// starts, into the table that RowRoutines() returns; callers go through the
// table so that no per-pixel loop asks about the processor.

#include <cstddef>
#include <cstdint>

namespace foliant::bitmap {

using TovColor = uint32_t;

// RGB(127, 0, 127) in the low 24 bits: transparent in colour-key mode,
// whatever the alpha byte holds.
constexpr TovColor KeyColor = 0x7F007F;

using TRowRoutine = void (*)(const TovColor* source, TovColor* dest, ptrdiff_t count);
using TFillRowRoutine = void (*)(TovColor* dest, ptrdiff_t count, TovColor value);
// Bounds are inclusive; rowLength is the surface's width in pixels.
using TFillAreaRoutine = void (*)(TovColor* bits, ptrdiff_t rowLength, int32_t left, int32_t top,
                                  int32_t right, int32_t bottom, TovColor value);
using TSetAlphaRowRoutine = void (*)(TovColor* dest, ptrdiff_t count, uint8_t alpha);

// Every routine does nothing for a count of 0 or less.
namespace rows {
// Copies count pixels; overlapping runs are allowed, the same address is a no-op.
void Copy(const TovColor* source, TovColor* dest, ptrdiff_t count);
// Source pixels whose low 24 bits are not KeyColor are stored with alpha 255.
void Keyed(const TovColor* source, TovColor* dest, ptrdiff_t count);
// a = source alpha; 0 keeps the destination, 255 stores the source, otherwise
// blue, green, red := (s * a + d * (255 - a)) >> 8 and alpha := 255.
void BlendPlain(const TovColor* source, TovColor* dest, ptrdiff_t count);
// As BlendPlain for a = 0 and 255; otherwise every channel, alpha included,
// := (s * a + d * (256 - a)) >> 8. SSE2, x86 only.
void BlendWide(const TovColor* source, TovColor* dest, ptrdiff_t count);
// The wide formula on one pixel, the reference for BlendWide.
TovColor BlendWidePixel(TovColor source, TovColor dest);
void Fill(TovColor* dest, ptrdiff_t count, TovColor value);
void FillArea(TovColor* bits, ptrdiff_t rowLength, int32_t left, int32_t top, int32_t right,
              int32_t bottom, TovColor value);
void SetAlpha(TovColor* dest, ptrdiff_t count, uint8_t alpha);
}  // namespace rows

struct TovRowRoutines {
  TRowRoutine CopyRow;
  TRowRoutine KeyedRow;
  TRowRoutine BlendRow;
  TFillRowRoutine FillRow;
  TFillAreaRoutine FillArea;
  TSetAlphaRowRoutine SetAlphaRow;
};

// The table for a processor with or without MMX: the wide-register blend
// where it has it, the plain one otherwise.
TovRowRoutines ChooseRowRoutines(bool hasMmx);

// The table chosen for this processor when the program started.
const TovRowRoutines& RowRoutines();

}  // namespace foliant::bitmap

namespace foliant::bitmap {

// A system colour value 0x00BBGGRR with the given alpha as a TovColor.
constexpr TovColor TovColorFromColorRef(uint32_t colorRef, uint8_t alpha) {
  return TovColor{alpha} << 24 | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

}  // namespace foliant::bitmap
