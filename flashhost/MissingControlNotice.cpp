#include "flashhost/MissingControlNotice.h"

#include <algorithm>
#include <cstdio>

#include "base/AnsiText.h"
#include "flashhost/OleErrors.h"

namespace foliant::flashhost {

std::string ControlCreateFailureLine(const GUID& ClassId, HRESULT Error) {
  wchar_t id[40] = {};
  StringFromGUID2(ClassId, id, 40);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(Error));
  return "Control " + WideToAnsi(id) + " not created: HRESULT " + code + " (" + OleErrorText(Error) + ")";
}

namespace {

// The font the system uses for message boxes; the stock GUI font when the
// system will not say.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    if (HFONT font = CreateFontIndirectA(&metrics.lfMessageFont)) return font;
  return nullptr;
}

}  // namespace

void DrawMissingControlNotice(HDC Dc, const RECT& Area, COLORREF Back, const std::string& Text) {
  if (HBRUSH brush = CreateSolidBrush(Back)) {
    FillRect(Dc, &Area, brush);
    DeleteObject(brush);
  }
  // A column of reading width, centred, with a margin to the area's edges.
  constexpr int kMargin = 16, kMaxWidth = 520;
  const int areaWidth = Area.right - Area.left, areaHeight = Area.bottom - Area.top;
  const int width = std::min(areaWidth - 2 * kMargin, kMaxWidth);
  if (width <= 0 || Text.empty()) return;

  HFONT font = CreateMessageFont();
  HGDIOBJ oldFont = SelectObject(Dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = SetBkMode(Dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
  constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

  RECT text{0, 0, width, 0};
  DrawTextA(Dc, Text.data(), static_cast<int>(Text.size()), &text, kFormat | DT_CALCRECT);
  const int height = text.bottom - text.top;
  const int left = Area.left + (areaWidth - width) / 2;
  const int top = Area.top + std::max(kMargin, (areaHeight - height) / 2);
  RECT place{left, top, left + width, std::min<LONG>(top + height, Area.bottom - kMargin)};
  if (place.bottom > place.top) DrawTextA(Dc, Text.data(), static_cast<int>(Text.size()), &place, kFormat);

  SetTextColor(Dc, oldColor);
  SetBkMode(Dc, oldMode);
  SelectObject(Dc, oldFont);
  if (font) DeleteObject(font);
}

}  // namespace foliant::flashhost
