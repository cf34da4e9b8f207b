#pragma once
// A graphic control for tests: records every message its message procedure
// receives and paints itself in one colour.

#include <vector>

#include "ui/GraphicControl.h"

namespace foliant::ui::testing {

class TProbe : public TGraphicControl {
 public:
  explicit TProbe(TComponent* AOwner, COLORREF fill = RGB(255, 0, 0)) : TGraphicControl(AOwner), FFill(fill) {}

  std::vector<TMessage> Messages;

  // Messages of one number, in arrival order.
  std::vector<TMessage> Received(UINT Msg) const {
    std::vector<TMessage> out;
    for (const auto& m : Messages)
      if (m.Msg == Msg) out.push_back(m);
    return out;
  }

 protected:
  void WndProc(TMessage& Message) override {
    Messages.push_back(Message);
    TGraphicControl::WndProc(Message);
  }
  void Paint() override {
    HBRUSH brush = CreateSolidBrush(FFill);
    RECT r = ClientRect();
    FillRect(Canvas(), &r, brush);
    DeleteObject(brush);
  }

 private:
  COLORREF FFill;
};

// A 32-bit top-down memory surface to paint into and read pixels from.
class TSurface {
 public:
  TSurface(int Width, int Height) : FWidth(Width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    FDc = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    FOld = SelectObject(FDc, FBitmap);
  }
  ~TSurface() {
    SelectObject(FDc, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  HDC DC() const { return FDc; }
  // The pixel as a COLORREF (0x00BBGGRR).
  COLORREF Pixel(int X, int Y) const {
    GdiFlush();
    const uint32_t v = FBits[Y * FWidth + X];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

 private:
  int FWidth;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

}  // namespace foliant::ui::testing
