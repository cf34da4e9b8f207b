#pragma once
// Filling, scanning and drawing between 32-bit surfaces in plain memory:
// everything the bitmap does with its pixels, apart from the system's
// surfaces and device contexts that hold them.

#include <cstdint>
#include <vector>

#include "bitmap/Pixels.h"
#include "bitmap/Utils.h"

namespace foliant::bitmap {

// A top-down surface whose rows are Width pixels long with nothing between
// them. An empty surface has no Bits and a size of 0 x 0.
struct TovPixels {
  TovColor* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;

  TovColor* PixelPtr(int64_t x, int64_t y) const { return Bits + (y * Width + x); }
  bool HasPixel(int64_t x, int64_t y) const {
    return Bits != nullptr && x >= 0 && y >= 0 && x < Width && y < Height;
  }
};

// A destination rectangle. Wider than TRect so that a point plus a source
// size never overflows.
struct TovDestRect {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;
};

inline TovDestRect DestRect(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
// The rectangle of the source's size with its top-left corner at (x, y).
inline TovDestRect DestRectAt(int32_t x, int32_t y, const TRect& source) {
  return {x, y, int64_t{x} + (int64_t{source.Right} - source.Left),
          int64_t{y} + (int64_t{source.Bottom} - source.Top)};
}

// How a source is drawn: its alpha-blend flag wins over its colour-key flag.
enum class TovDrawMode { Copy, Keyed, Blend };
inline TovDrawMode DrawModeOf(bool alphaBlend, bool transparent) {
  return alphaBlend ? TovDrawMode::Blend : transparent ? TovDrawMode::Keyed : TovDrawMode::Copy;
}

// r clipped to the surface; a fill when alphaBlend is false, otherwise a
// blend of a run of c over each row. The surface's own flag decides.
void FillRectPixels(const TovPixels& surface, const TRect& r, TovColor c, bool alphaBlend);

// Whether any pixel has an alpha strictly between 0 and 255.
bool HasPartialAlpha(const TovPixels& surface);

// Source column of each destination column of the clip when D is drawn from
// S by nearest neighbour: with dw > 1 the scale (sw - 1) / (dw - 1) is kept
// as a 32-bit float and entry i is (clipLeft + i - D.Left) * scale + S.Left
// truncated, worked in double; with dw <= 1 the middle column of S.
std::vector<int64_t> StretchColumns(const TovDestRect& d, const TRect& s, int64_t clipLeft,
                                    int64_t clipWidth);

// Draws S of source onto dest within D, in the given mode: nothing when S
// is empty or not wholly inside the source, or when D misses dest; the
// destination side is clipped. Equal sizes copy row by row, others stretch
// by nearest neighbour.
void DrawPixels(const TovPixels& source, const TovPixels& dest, TovDrawMode mode,
                const TovDestRect& d, const TRect& s);

}  // namespace foliant::bitmap
