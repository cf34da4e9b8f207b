#pragma once
// Pixels for tests: a memory surface to paint into and read back, and what
// the screen shows of a window, read from outside.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace foliant::ui::testing {

// A 32-bit top-down bitmap's description, as surfaces and readings use it.
BITMAPINFO TopDownBitmapInfo(int Width, int Height);

// A 32-bit top-down memory surface to paint into and read pixels from.
class TSurface {
 public:
  TSurface(int Width, int Height);
  ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  HDC DC() const { return FDc; }
  // The pixel as a COLORREF (0x00BBGGRR).
  COLORREF Pixel(int X, int Y) const;

 private:
  int FWidth;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

// The colour the screen shows at a point of the window's client area.
COLORREF ScreenPixel(HWND Window, POINT Client);
// The screen's pixels of a client rectangle of the window, top-down.
std::vector<COLORREF> ScreenPixels(HWND Window, RECT Area);
// "#RRGGBB", for messages that say what showed.
std::string ColourText(COLORREF Colour);

}  // namespace foliant::ui::testing
