#pragma once
// A graphic control for tests: records every message its message procedure
// receives and paints itself in one colour.

#include <vector>

#include "ui/GraphicControl.h"

namespace foliant::ui::testing {

class TProbe : public TGraphicControl {
 public:
  explicit TProbe(TComponent* AOwner, COLORREF Fill = RGB(255, 0, 0)) : TGraphicControl(AOwner), fill_(Fill) {}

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
    HBRUSH brush = CreateSolidBrush(fill_);
    RECT r = ClientRect();
    FillRect(Canvas(), &r, brush);
    DeleteObject(brush);
  }

 private:
  COLORREF fill_;
};

// A 32-bit top-down memory surface to paint into and read pixels from.
class TSurface {
 public:
  TSurface(int Width, int Height) : width_(Width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~TSurface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  HDC DC() const { return dc_; }
  // The pixel as a COLORREF (0x00BBGGRR).
  COLORREF Pixel(int X, int Y) const {
    GdiFlush();
    const uint32_t v = bits_[Y * width_ + X];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

 private:
  int width_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace foliant::ui::testing
