/*
 * Asks the screen's device context for its logical pixels per inch along one axis, with 96 as the
 * fallback.
 */
#include "base/ScreenMetrics.h"

#include <windows.h>

namespace foliant {

int ScreenPixelsPerInch(TScreenAxis Axis) {
  HDC screen = GetDC(nullptr);
  const int perInch = GetDeviceCaps(screen, Axis == TScreenAxis::Horizontal ? LOGPIXELSX : LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return perInch > 0 ? perInch : 96;
}

}  // namespace foliant
