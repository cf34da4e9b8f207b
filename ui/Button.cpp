/*
 * Turns the system's click notice and the Enter key into Click, and sends other keys except Space
 * to the top window. FDefault is kept because the window may not exist yet: CreateParams reads it
 * at creation, SetDefault restyles a live window.
 */
#include "ui/Button.h"

namespace foliant::ui {

TButton::TButton(TComponent* AOwner) : TSystemControl(AOwner, "BUTTON") {
  // The system's class presses and holds the mouse itself.
  SetControlStyle(TControlStyle::None);
}

void TButton::CreateParams(TCreateParams& Params) {
  TSystemControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (HandleAllocated()) SendMessageA(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      if (Message.WParam == VK_RETURN) {
        // Bit 30 is set when the key was already down, which marks a repeat.
        if (Message.Msg == WM_KEYDOWN && !(Message.LParam & (1 << 30))) Click();
        Message.Result = 0;
        return;
      }
      if (Message.WParam == VK_SPACE) break;
      const HWND form = GetAncestor(Handle(), GA_ROOT);
      // A button that is itself the top window would otherwise send the key to itself without end.
      if (!form || form == Handle()) break;
      Message.Result = SendMessageA(form, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    default: break;
  }
  TSystemControl::WndProc(Message);
}

}  // namespace foliant::ui
