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

 protected:
  void Dispatch(TMessage& Message) override;
  // Draws the control; Canvas() is valid only meanwhile.
  virtual void Paint() {}
  HDC Canvas() const { return FCanvas; }

 private:
  HDC FCanvas = nullptr;
};

}  // namespace foliant::ui
