#include "ui/GraphicControl.h"

namespace foliant::ui {

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT && Message.WParam) {
    canvas_ = reinterpret_cast<HDC>(Message.WParam);
    try {
      Paint();
    } catch (...) {
      canvas_ = nullptr;
      throw;
    }
    canvas_ = nullptr;
    return;
  }
  TControl::Dispatch(Message);
}

}  // namespace foliant::ui
