#include "ui/Graphics.h"

namespace foliant::ui {

COLORREF ColorToRGB(TColor color) {
  if (color & clSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

void FillRectColor(HDC dc, const RECT& rect, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

TFont::~TFont() {
  if (handle_) DeleteObject(handle_);
}

void TFont::Assign(const std::string& name, int points) {
  name_ = name;
  size_ = points;
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

int TFont::Height() const {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return -MulDiv(size_, dpi, 72);
}

HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTA font{};
    font.lfHeight = Height();
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_ = CreateFontIndirectA(&font);
  }
  return handle_;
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
