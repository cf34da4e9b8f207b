#include "ui/Control.h"

#include <windowsx.h>

#include "ui/WinControl.h"

namespace foliant::ui {

namespace {

// The window that holds the system's capture for a control: its own, or its
// parent's for a windowless one.
HWND CaptureWindowOf(const TControl* control) {
  if (auto win = dynamic_cast<const TWinControl*>(control)) return win->Handle();
  return control->Parent() ? control->Parent()->Handle() : nullptr;
}

}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TControl* TControl::captureControl_ = nullptr;

TControl* TWinControl::CaptureControl() { return captureControl_; }

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
  if (captureControl_ == this) {
    captureControl_ = nullptr;
    ReleaseCapture();
  }
  if (parent_) parent_->RemoveControl(this);
  parent_ = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
  if (parent_ == AParent) return;
  if (parent_) {
    Invalidate();
    parent_->RemoveControl(this);
  }
  parent_ = AParent;
  if (parent_) {
    parent_->InsertControl(this);
    Invalidate();
  }
}

void TControl::StoreBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  Invalidate();
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
}

void TControl::SetAlign(TAlign Value) {
  if (align_ == Value) return;
  align_ = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetVisible(bool Value) {
  if (visible_ == Value) return;
  if (!Value) Invalidate();
  visible_ = Value;
  if (Value) Invalidate();
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (color_ == Value) return;
  color_ = Value;
  Invalidate();
  Perform(CM_COLORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return captureControl_ == this; }

void TControl::SetMouseCapture(bool Value) {
  if (Value == MouseCapture()) return;
  if (Value) {
    HWND window = CaptureWindowOf(this);
    if (!window) return;
    captureControl_ = nullptr;  // the capture-changed message of the old holder must not clear the new one
    ::SetCapture(window);
    captureControl_ = this;
  } else {
    captureControl_ = nullptr;
    ReleaseCapture();
  }
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::Invalidate() {
  if (!parent_ || !parent_->HandleAllocated() || !visible_) return;
  RECT r = BoundsRect();
  InvalidateRect(parent_->Handle(), &r, (controlStyle_ & csOpaque) ? FALSE : TRUE);
}

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) HandleMouse(Message);
  Dispatch(Message);
}

void TControl::HandleMouse(TMessage& Message) {
  const int x = GET_X_LPARAM(Message.LParam);
  const int y = GET_Y_LPARAM(Message.LParam);
  TShiftState shift = MouseShiftState(Message.WParam);
  auto press = [&](TMouseButton button, bool dbl) {
    if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
    if (button == TMouseButton::mbLeft && (controlStyle_ & csClickEvents)) clicked_ = true;
    if (dbl) {
      shift |= ssDouble;
      if (button == TMouseButton::mbLeft && OnDblClick) OnDblClick(this);
    }
    MouseDown(button, shift, x, y);
  };
  auto release = [&](TMouseButton button) {
    if (controlStyle_ & csCaptureMouse) SetMouseCapture(false);
    if (button == TMouseButton::mbLeft && clicked_) {
      clicked_ = false;
      RECT r = ClientRect();
      if (PtInRect(&r, POINT{x, y})) Click();
    }
    MouseUp(button, shift, x, y);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN: press(TMouseButton::mbLeft, false); break;
    case WM_LBUTTONDBLCLK: press(TMouseButton::mbLeft, true); break;
    case WM_RBUTTONDOWN: press(TMouseButton::mbRight, false); break;
    case WM_RBUTTONDBLCLK: press(TMouseButton::mbRight, true); break;
    case WM_MBUTTONDOWN: press(TMouseButton::mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: press(TMouseButton::mbMiddle, true); break;
    case WM_LBUTTONUP: release(TMouseButton::mbLeft); break;
    case WM_RBUTTONUP: release(TMouseButton::mbRight); break;
    case WM_MBUTTONUP: release(TMouseButton::mbMiddle); break;
    default: break;
  }
}

void TControl::Dispatch(TMessage& Message) { DefaultHandler(Message); }

void TControl::DefaultHandler(TMessage&) {}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

}  // namespace foliant::ui
