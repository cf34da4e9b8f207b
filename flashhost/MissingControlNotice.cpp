/*
 * Turns a failed control creation into one line of text, and paints a notice over a given area of
 * a device context. The two functions share no state; the painting one fills the area first, then
 * draws only if there is text and its layout fits.
 */
#include "flashhost/MissingControlNotice.h"

#include <algorithm>
#include <cstdio>

#include "base/AnsiText.h"
#include "flashhost/OleErrors.h"
#include "ui/Notice.h"

namespace foliant::flashhost {

std::string ControlCreateFailureLine(const GUID& ClassId, HRESULT Error) {
  wchar_t id[40] = {};
  StringFromGUID2(ClassId, id, 40);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(Error));
  return "Control " + WideToAnsi(id) + " not created: HRESULT " + code + " (" + OleErrorText(Error) + ")";
}

void DrawMissingControlNotice(HDC Dc, const RECT& Area, COLORREF Back, const std::string& Text) {
  if (HBRUSH brush = CreateSolidBrush(Back)) {
    FillRect(Dc, &Area, brush);
    DeleteObject(brush);
  }
  if (Text.empty()) return;
  const ui::TNoticeFont font;
  const ui::TNoticePlaces places = ui::PlaceNotice(Dc, font.Handle(), Area, Text, nullptr);
  if (!places.Fits) return;

  const HGDIOBJ oldFont = SelectObject(Dc, font.Handle());
  const int oldMode = SetBkMode(Dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
  // Lines that would reach into the bottom margin are left out.
  RECT place = places.Text;
  place.bottom = std::min<LONG>(place.bottom, Area.bottom - ui::kNoticeMargin);
  if (place.bottom > place.top) DrawTextA(Dc, Text.data(), static_cast<int>(Text.size()), &place, ui::kNoticeTextFormat);
  // The caller's colour, mode and font go back in before font leaves scope, since GDI should not
  // delete a font that is still selected.
  SetTextColor(Dc, oldColor);
  SetBkMode(Dc, oldMode);
  SelectObject(Dc, oldFont);
}

}  // namespace foliant::flashhost
