/*
 * Gives tests pixels to compare, from memory or from the screen. TSurface pairs a device context
 * with a bitmap whose bits can be read directly; ScreenPixels copies a piece of the screen into
 * such a surface and reads it there, while ScreenPixel asks the screen for a single point.
 */
#include "ui/testing/Screen.h"

#include <cstdio>

namespace foliant::ui::testing {

BITMAPINFO TopDownBitmapInfo(int Width, int Height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  // A negative height makes row 0 the top one, which the index in Pixel relies on.
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

TSurface::TSurface(int Width, int Height) : FWidth(Width) {
  const BITMAPINFO info = TopDownBitmapInfo(Width, Height);
  FDc = CreateCompatibleDC(nullptr);
  FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
  FOld = SelectObject(FDc, FBitmap);
}

TSurface::~TSurface() {
  // A bitmap cannot be deleted while selected, so the old one goes back first.
  SelectObject(FDc, FOld);
  DeleteObject(FBitmap);
  DeleteDC(FDc);
}

COLORREF TSurface::Pixel(int X, int Y) const {
  // GDI may batch drawing; the flush completes it before the bits are read.
  GdiFlush();
  const uint32_t v = FBits[Y * FWidth + X];
  // The bits hold 0x00RRGGBB, so 0x00FF0000 is red and becomes RGB(255, 0, 0).
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF ScreenPixel(HWND Window, POINT Client) {
  ClientToScreen(Window, &Client);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, Client.x, Client.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

std::vector<COLORREF> ScreenPixels(HWND Window, RECT Area) {
  POINT origin{Area.left, Area.top};
  ClientToScreen(Window, &origin);
  const int width = Area.right - Area.left, height = Area.bottom - Area.top;
  TSurface copy(width, height);
  HDC screen = GetDC(nullptr);
  BitBlt(copy.DC(), 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  ReleaseDC(nullptr, screen);
  std::vector<COLORREF> pixels;
  pixels.reserve(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(copy.Pixel(x, y));
  return pixels;
}

std::string ColourText(COLORREF Colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(Colour), GetGValue(Colour), GetBValue(Colour));
  return text;
}

}  // namespace foliant::ui::testing
