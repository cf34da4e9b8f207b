/*
 * Fills rectangles, looks for partial alpha and draws one 32-bit surface onto another. DrawPixels
 * clips the destination, refuses a source rectangle not wholly inside its surface, then takes one
 * of three paths: BlockDraw for equal sizes, StretchCopy for a stretched plain copy,
 * StretchThroughRow for a stretched keyed or blended draw. Both stretch paths read source columns
 * from a table built once and find each source row with a TAxisMap. The three do no clipping
 * themselves and rely on the limits DrawPixels has set.
 */
#include "bitmap/Draw.h"

#include <algorithm>

#include "base/Errors.h"

namespace foliant::bitmap {

namespace {

// Failed checks read like the bitmap unit's own.
#define OV_ASSERT(condition) \
  do {                       \
    if (!(condition)) throw EAssertionFailed("Assertion failure", "ov_bitmap", __LINE__); \
  } while (0)

TRowRoutine RowRoutineOf(TovDrawMode mode) {
  const TovRowRoutines& table = RowRoutines();
  switch (mode) {
    case TovDrawMode::Blend: return table.BlendRow;
    case TovDrawMode::Keyed: return table.KeyedRow;
    // Copy shares the final return, so a value outside the enum also gets the copy routine.
    case TovDrawMode::Copy: break;
  }
  return table.CopyRow;
}

// The source index along one axis for destination offset (clip + i - D),
// as a 32-bit float scale times the offset in double, truncated. Kept inside
// S: a scale rounded up by the float could otherwise step past its last
// column on very wide sources.
struct TAxisMap {
  bool Stretches;   // destination extent > 1
  float Scale;
  int64_t Middle;   // the only index when the extent is 1
  int64_t First, Last;

  // sourceEnd is exclusive. Five columns onto four give 4 / 3, divided in double and only then
  // rounded to float; four columns onto one give Middle = (0 + 4 - 1) / 2 = 1, rounding down.
  TAxisMap(int64_t sourceFirst, int64_t sourceEnd, int64_t destExtent)
      : Stretches(destExtent > 1),
        Scale(Stretches ? static_cast<float>(static_cast<double>(sourceEnd - sourceFirst - 1) /
                                             static_cast<double>(destExtent - 1))
                        : 0.0f),
        Middle((sourceFirst + sourceEnd - 1) / 2),
        First(sourceFirst),
        Last(sourceEnd - 1) {}

  int64_t At(int64_t offset) const {
    if (!Stretches) return Middle;
    const double exact = static_cast<double>(offset) * static_cast<double>(Scale) + static_cast<double>(First);
    return std::clamp(static_cast<int64_t>(exact), First, Last);
  }
};

struct TClip {
  int64_t Left, Top, Width, Height;
};

void BlockDraw(const TovPixels& source, const TovPixels& dest, TRowRoutine row, int64_t sourceX,
               int64_t sourceY, const TClip& c) {
  // Only the first pixel on each side is checked; that the rest of the block fits follows from the
  // clipping in DrawPixels.
  OV_ASSERT(source.HasPixel(sourceX, sourceY));
  OV_ASSERT(dest.HasPixel(c.Left, c.Top));
  const TovColor* from = source.PixelPtr(sourceX, sourceY);
  TovColor* to = dest.PixelPtr(c.Left, c.Top);
  for (int64_t j = 0; j < c.Height; ++j) {
    row(from, to, c.Width);
    from += source.Width;
    to += dest.Width;
  }
}

// Neighbouring destination rows often map to the same source row. Stretching two rows to four
// gives source rows 0, 0, 0, 1, so rows 1 and 2 are copied from the finished row above and only
// rows 0 and 3 go through the column table.
void StretchCopy(const TovPixels& source, const TovPixels& dest, const std::vector<int64_t>& columns,
                 const TAxisMap& rowsMap, const TovDestRect& d, const TClip& c) {
  const TRowRoutine copyRow = RowRoutines().CopyRow;
  int64_t previous = -1;
  TovColor* previousRow = nullptr;
  for (int64_t j = 0; j < c.Height; ++j) {
    // The offset counts from D's own top, not the clip's, so clipping cuts the picture without
    // shifting it.
    const int64_t sy = rowsMap.At(j + c.Top - d.Top);
    TovColor* to = dest.PixelPtr(c.Left, c.Top + j);
    if (previousRow && sy == previous) {
      copyRow(previousRow, to, c.Width);
    } else {
      // The column table already includes S.Left, so the row pointer must start at column 0.
      const TovColor* from = source.PixelPtr(0, sy);
      for (int64_t i = 0; i < c.Width; ++i) to[i] = from[columns[static_cast<size_t>(i)]];
    }
    previous = sy;
    previousRow = to;
  }
}

// A keyed or blended row depends on what lies beneath it, so a finished destination row can't be
// reused as in StretchCopy. The expanded source row is kept in run instead and drawn again while
// the source row stays the same.
void StretchThroughRow(const TovPixels& source, const TovPixels& dest, TRowRoutine row,
                       const std::vector<int64_t>& columns, const TAxisMap& rowsMap,
                       const TovDestRect& d, const TClip& c) {
  std::vector<TovColor> run(static_cast<size_t>(c.Width));
  int64_t previous = -1;
  for (int64_t j = 0; j < c.Height; ++j) {
    // At works in floating point, and MMX registers share storage with the x87 ones, so the state
    // is cleared before each call to it.
    ClearMmxState();
    const int64_t sy = rowsMap.At(j + c.Top - d.Top);
    if (j == 0 || sy != previous) {
      const TovColor* from = source.PixelPtr(0, sy);
      for (int64_t i = 0; i < c.Width; ++i) run[static_cast<size_t>(i)] = from[columns[static_cast<size_t>(i)]];
      previous = sy;
    }
    row(run.data(), dest.PixelPtr(c.Left, c.Top + j), c.Width);
  }
  ClearMmxState();
}

}  // namespace

void FillRectPixels(const TovPixels& surface, const TRect& r, TovColor c, bool alphaBlend) {
  if (!surface.Bits) return;
  const int32_t left = std::max(r.Left, 0);
  const int32_t top = std::max(r.Top, 0);
  const int32_t right = std::min(r.Right, surface.Width);
  const int32_t bottom = std::min(r.Bottom, surface.Height);
  if (right <= left || bottom <= top) return;
  const TovRowRoutines& table = RowRoutines();
  if (!alphaBlend) {
    // TRect's right and bottom are exclusive while FillArea's are inclusive, hence the - 1.
    table.FillArea(surface.Bits, surface.Width, left, top, right - 1, bottom - 1, c);
    return;
  }
  std::vector<TovColor> run(static_cast<size_t>(right - left), c);
  for (int32_t y = top; y < bottom; ++y) table.BlendRow(run.data(), surface.PixelPtr(left, y), right - left);
  ClearMmxState();
}

bool HasPartialAlpha(const TovPixels& surface) {
  if (!surface.Bits) return false;
  // Multiplied in 64 bits, since width times height can exceed 32. One loop suffices because rows
  // have no gap between them.
  const int64_t count = int64_t{surface.Width} * surface.Height;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t a = surface.Bits[i] >> 24;
    if (a != 0 && a != 255) return true;
  }
  return false;
}

std::vector<int64_t> StretchColumns(const TovDestRect& d, const TRect& s, int64_t clipLeft,
                                    int64_t clipWidth) {
  // The scale comes from the whole of D, not the visible part: D from -2 to 3 over nine columns
  // has scale 2, and a clip at 0 starts at offset 2, column 4.
  const TAxisMap map(s.Left, s.Right, d.Right - d.Left);
  std::vector<int64_t> columns(static_cast<size_t>(std::max<int64_t>(clipWidth, 0)));
  for (size_t i = 0; i < columns.size(); ++i) columns[i] = map.At(clipLeft + static_cast<int64_t>(i) - d.Left);
  return columns;
}

void DrawPixels(const TovPixels& source, const TovPixels& dest, TovDrawMode mode,
                const TovDestRect& d, const TRect& s) {
  if (RectEmpty(s)) return;
  const int64_t left = std::max<int64_t>(d.Left, 0);
  const int64_t top = std::max<int64_t>(d.Top, 0);
  const int64_t right = std::min<int64_t>(d.Right, dest.Width);
  const int64_t bottom = std::min<int64_t>(d.Bottom, dest.Height);
  if (right <= left || bottom <= top) return;
  // Such a source is refused, not clipped. This also stops an empty source surface, whose 0 x 0
  // size no non-empty S fits.
  if (s.Left < 0 || s.Top < 0 || s.Right > source.Width || s.Bottom > source.Height) return;
  const TClip c{left, top, right - left, bottom - top};

  const int64_t sw = int64_t{s.Right} - s.Left, sh = int64_t{s.Bottom} - s.Top;
  const int64_t dw = d.Right - d.Left, dh = d.Bottom - d.Top;
  const TRowRoutine row = RowRoutineOf(mode);
  if (dw == sw && dh == sh) {
    // What the clip cuts off D's left and top is skipped in the source too: D.Left = -3 starts
    // three columns into S.
    BlockDraw(source, dest, row, s.Left + c.Left - d.Left, s.Top + c.Top - d.Top, c);
    return;
  }

  const std::vector<int64_t> columns = StretchColumns(d, s, c.Left, c.Width);
  const TAxisMap rowsMap(s.Top, s.Bottom, dh);
  if (mode == TovDrawMode::Copy) {
    StretchCopy(source, dest, columns, rowsMap, d, c);
  } else {
    StretchThroughRow(source, dest, row, columns, rowsMap, d, c);
  }
}

}  // namespace foliant::bitmap
