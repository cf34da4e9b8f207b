#include "ui/GraphicControl.h"

namespace foliant::ui {

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT && Message.WParam) {
    FCanvas = reinterpret_cast<HDC>(Message.WParam);
    try {
      Paint();
    } catch (...) {
      FCanvas = nullptr;
      throw;
    }
    FCanvas = nullptr;
    return;
  }
  TControl::Dispatch(Message);
}

}  // namespace foliant::ui
