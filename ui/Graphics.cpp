/*
 * Turns colours, font descriptions and cursor values into GDI handles. Brushes and fonts are made
 * on first use and kept, and their owner deletes them when they are replaced or it is destroyed.
 */
#include "ui/Graphics.h"

#include "base/ScreenMetrics.h"

namespace foliant::ui {

COLORREF ColorToRGB(TColor color) {
  // The low byte is the index of the system colour.
  if (color & clSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

void FillRectColor(HDC dc, const RECT& rect, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

TBrush::~TBrush() {
  if (FHandle) DeleteObject(FHandle);
}

HBRUSH TBrush::Handle(TColor color) {
  if (FHandle && FColor == color) return FHandle;
  if (FHandle) DeleteObject(FHandle);
  FColor = color;
  FHandle = CreateSolidBrush(ColorToRGB(color));
  return FHandle;
}

TFont::~TFont() {
  if (FHandle) DeleteObject(FHandle);
}

void TFont::Assign(const std::string& name, int points) {
  FName = name;
  FSize = points;
  // Dropping the handle makes the next Handle call build the new font; callers must not keep the
  // old one.
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

int TFont::Height() const {
  // At 96 pixels per inch, 8 points give 8 * 96 / 72, rounded to 11, so -11.
  return -MulDiv(FSize, ScreenPixelsPerInch(), 72);
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA font{};
    font.lfHeight = Height();
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // Longer names are cut to fit, terminator included.
    lstrcpynA(font.lfFaceName, FName.c_str(), LF_FACESIZE);
    FHandle = CreateFontIndirectA(&font);
  }
  return FHandle;
}

HCURSOR CursorHandle(TCursor cursor) {
  LPCSTR id = IDC_ARROW;
  switch (cursor) {
    case TCursor::crDefault:
    case TCursor::crArrow: id = IDC_ARROW; break;
    case TCursor::crIBeam: id = IDC_IBEAM; break;
    case TCursor::crCross: id = IDC_CROSS; break;
    case TCursor::crHandPoint: id = IDC_HAND; break;
    case TCursor::crHourGlass: id = IDC_WAIT; break;
    case TCursor::crSizeAll: id = IDC_SIZEALL; break;
  }
  return LoadCursorA(nullptr, id);
}

}  // namespace foliant::ui
