#pragma once
// A graphic control for tests: records every message its message procedure
// receives and paints itself in one colour.

#include <vector>

#include "ui/GraphicControl.h"
#include "ui/testing/Screen.h"  // TSurface, which the probe's tests read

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

}  // namespace foliant::ui::testing
