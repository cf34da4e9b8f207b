/*
 * Implements assignment between picture objects and the sizing and drawing of GDI bitmaps and
 * enhanced metafiles. Assign passes the work to the source's AssignTo, whose base version throws,
 * so a pair of classes can be assigned only where one of them overrides its side. Both picture
 * classes delete their handle when destroyed, and with a null handle they report size 0 and draw
 * nothing.
 */
#include "bitmap/Graphic.h"

#include "base/Errors.h"
#include "base/ScreenMetrics.h"

namespace foliant::bitmap {

void TovPersistent::Assign(const TovPersistent* source) {
  if (!source) AssignError(nullptr);
  source->AssignTo(*this);
}

// Raised on dest, so that the message names this object as the source and dest as the target.
void TovPersistent::AssignTo(TovPersistent& dest) const { dest.AssignError(this); }

void TovPersistent::AssignError(const TovPersistent* source) const {
  throw Exception(std::string("Cannot assign a ") + (source ? source->ClassName() : "nil") + " to a " +
                  ClassName());
}

TovGdiBitmap::~TovGdiBitmap() { Reset(nullptr); }

void TovGdiBitmap::Reset(HBITMAP handle) {
  // Passing the handle already held must not delete it, as it stays in use.
  if (FHandle && FHandle != handle) DeleteObject(FHandle);
  FHandle = handle;
}

// The caller becomes the owner; the destructor then finds null and deletes nothing.
HBITMAP TovGdiBitmap::Release() {
  HBITMAP handle = FHandle;
  FHandle = nullptr;
  return handle;
}

int32_t TovGdiBitmap::Width() const {
  BITMAP bm{};
  return FHandle && GetObjectA(FHandle, sizeof bm, &bm) ? bm.bmWidth : 0;
}

int32_t TovGdiBitmap::Height() const {
  BITMAP bm{};
  return FHandle && GetObjectA(FHandle, sizeof bm, &bm) ? bm.bmHeight : 0;
}

void TovGdiBitmap::Draw(HDC dc, const RECT& r) const {
  if (!FHandle) return;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, FHandle);
  if (old) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, Width(), Height(), SRCCOPY);
    // The bitmap must be out of the memory context before that is deleted and before the handle
    // can be deleted or selected elsewhere.
    SelectObject(memory, old);
  }
  DeleteDC(memory);
}

TovMetafile::~TovMetafile() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
}

namespace {
// The picture's frame (hundredths of a millimetre) in screen pixels, the
// frame being what playing it maps onto the target rectangle.
int32_t FramePixels(HENHMETAFILE handle, bool horizontal) {
  ENHMETAHEADER header{};
  if (!handle || !GetEnhMetaFileHeader(handle, sizeof header, &header)) return 0;
  const LONG extent = horizontal ? header.rclFrame.right - header.rclFrame.left
                                 : header.rclFrame.bottom - header.rclFrame.top;
  // An inch is 2540 hundredths of a millimetre, so a frame 5080 wide at 96 pixels per inch is 192
  // pixels.
  return MulDiv(extent, ScreenPixelsPerInch(horizontal ? TScreenAxis::Horizontal : TScreenAxis::Vertical), 2540);
}
}  // namespace

int32_t TovMetafile::Width() const { return FramePixels(FHandle, true); }
int32_t TovMetafile::Height() const { return FramePixels(FHandle, false); }

void TovMetafile::Draw(HDC dc, const RECT& r) const {
  if (FHandle) PlayEnhMetaFile(dc, FHandle, &r);
}

}  // namespace foliant::bitmap
