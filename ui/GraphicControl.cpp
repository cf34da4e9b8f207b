/*
 * Lets a control without a window draw on its parent's. A paint message lends its context for the
 * length of Paint; at other times Canvas takes one from the parent window and keeps it until the
 * parent, its window or the bounds change.
 */
#include "ui/GraphicControl.h"

#include "ui/WinControl.h"

namespace foliant::ui {

TGraphicControl::~TGraphicControl() { ReleaseWindowCanvas(); }

void TGraphicControl::SetParent(TWinControl* AParent) {
  ReleaseWindowCanvas();
  TControl::SetParent(AParent);
}

void TGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The kept context has the old origin and clip built in, so it must go before the bounds change.
  ReleaseWindowCanvas();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

HDC TGraphicControl::Canvas() {
  if (FCanvas) return FCanvas;
  HWND window = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
  // The parent's window may have been made anew since the context was taken.
  if (FWindowCanvas && FCanvasWindow != window) ReleaseWindowCanvas();
  if (!FWindowCanvas && window) {
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    MoveWindowOrg(dc, Left(), Top());
    // Clipping follows the origin shift, so the rectangle is in control coordinates.
    IntersectClipRect(dc, 0, 0, Width(), Height());
    FWindowCanvas = dc;
    FCanvasWindow = window;
  }
  return FWindowCanvas;
}

void TGraphicControl::ReleaseWindowCanvas() noexcept {
  if (FWindowCanvas) ReleaseDC(FCanvasWindow, FWindowCanvas);
  FWindowCanvas = nullptr;
  FCanvasWindow = nullptr;
}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT && Message.WParam) {
    // Saved so that a nested paint gives the outer context back.
    const HDC outer = FCanvas;
    FCanvas = reinterpret_cast<HDC>(Message.WParam);
    try {
      Paint();
    } catch (...) {
      FCanvas = outer;
      throw;
    }
    FCanvas = outer;
    return;
  }
  TControl::Dispatch(Message);
}

}  // namespace foliant::ui
