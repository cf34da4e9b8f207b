#pragma once
// Graphic controls: controls without a window of their own. The parent
// paints them on its surface through their message procedure (WM_PAINT with
// the device context as wParam, origin at the control's top-left corner) and
// routes mouse messages to them with control-relative coordinates.

#include "ui/Control.h"

namespace foliant::ui {

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  ~TGraphicControl() override;

  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void Dispatch(TMessage& Message) override;
  // Draws the control, inside the paint message or called directly.
  virtual void Paint() {}
  // Where Paint draws. Inside the paint message, the context that came with
  // it. Otherwise a context of the parent window with its origin at the
  // control's top-left corner and clipped to the control, made on demand and
  // kept by the control until its parent or its bounds change or it goes;
  // null while the parent has no window.
  HDC Canvas();

 private:
  void ReleaseWindowCanvas() noexcept;

  HDC FCanvas = nullptr;        // the paint message's context, meanwhile
  HDC FWindowCanvas = nullptr;  // the parent window's context, or null
  HWND FCanvasWindow = nullptr;  // the window FWindowCanvas belongs to
};

}  // namespace foliant::ui
