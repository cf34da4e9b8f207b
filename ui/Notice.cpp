/*
 * Lays out a notice: wrapped text with an optional button below it, centred in an area. Nothing is
 * drawn; the text is measured with the given font, and the rectangles are returned for the caller
 * to use.
 */
#include "ui/Notice.h"

#include <algorithm>
#include <cstring>

namespace foliant::ui {

namespace {
constexpr int kMaxWidth = 520, kGap = 16;
}  // namespace

TNoticeFont::TNoticeFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    FOwn = CreateFontIndirectA(&metrics.lfMessageFont);
}

TNoticeFont::~TNoticeFont() {
  if (FOwn) DeleteObject(FOwn);
}

// The stock font is the fallback and is not owned, so the destructor deletes only FOwn.
HFONT TNoticeFont::Handle() const { return FOwn ? FOwn : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

TNoticePlaces PlaceNotice(HDC Dc, HFONT Font, const RECT& Area, const std::string& Text, const char* ButtonCaption) {
  TNoticePlaces places;
  const int areaWidth = Area.right - Area.left, areaHeight = Area.bottom - Area.top;
  const int width = std::min(areaWidth - 2 * kNoticeMargin, kMaxWidth);
  if (width <= 0) return places;

  const HGDIOBJ old = SelectObject(Dc, Font);
  RECT text{0, 0, width, 0};
  // DT_CALCRECT draws nothing; it extends the rectangle's bottom to the height the text needs.
  DrawTextA(Dc, Text.data(), static_cast<int>(Text.size()), &text, kNoticeTextFormat | DT_CALCRECT);
  int buttonWidth = 0, buttonHeight = 0;
  if (ButtonCaption) {
    SIZE caption{};
    GetTextExtentPoint32A(Dc, ButtonCaption, static_cast<int>(std::strlen(ButtonCaption)), &caption);
    TEXTMETRICA metrics{};
    GetTextMetricsA(Dc, &metrics);
    // The caption gets padding that grows with the font, but the button is never wider than the
    // text column.
    buttonWidth = std::min<int>(caption.cx + 4 * metrics.tmAveCharWidth + 8, width);
    buttonHeight = metrics.tmHeight + 12;
  }
  SelectObject(Dc, old);

  const int textHeight = text.bottom - text.top;
  const int total = textHeight + (ButtonCaption ? kGap + buttonHeight : 0);
  // Content taller than the area would give a negative offset, (180 - 200) / 2 = -10, so the
  // margin is used instead.
  const int top = Area.top + std::max(kNoticeMargin, (areaHeight - total) / 2);
  const int left = Area.left + (areaWidth - width) / 2;
  places.Fits = true;
  places.Text = RECT{left, top, left + width, top + textHeight};
  if (ButtonCaption) {
    const int buttonLeft = Area.left + (areaWidth - buttonWidth) / 2, buttonTop = top + textHeight + kGap;
    places.Button = RECT{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
  }
  return places;
}

}  // namespace foliant::ui
