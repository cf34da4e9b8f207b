/*
 * Turns window messages into mouse, click and repaint behaviour for a rectangle inside a parent
 * window. A message enters through Perform or WindowProc and reaches WndProc, which raises the
 * mouse notifications first and then passes it to Dispatch; it ends in DefaultHandler unless it is
 * one of the change messages. The setters here that alter the look skip unchanged values and
 * repaint through Invalidate, directly or by way of a change message. One static pointer, shared
 * by all controls, records which of them holds the mouse.
 */
#include "ui/Control.h"

#include <windowsx.h>

#include "ui/WinControl.h"

namespace foliant::ui {

namespace {

// The window that holds the system's capture for a control: its own, or its
// parent's for a windowless one.
HWND CaptureWindowOf(const TControl* control) {
  if (auto win = dynamic_cast<const TWinControl*>(control)) return win->Handle();
  // A null result means there is no window to capture with, and SetMouseCapture then leaves things
  // as they are.
  return control->Parent() ? control->Parent()->Handle() : nullptr;
}

}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState s = TShiftState::None;
  // GetKeyState sets the high bit of its signed 16-bit result while the key is down, so a pressed
  // key reads as negative.
  if (GetKeyState(VK_SHIFT) < 0) s |= TShiftState::ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= TShiftState::ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= TShiftState::ssAlt;
  return s;
}

// The message carries flags for Shift, Ctrl and the buttons but none for Alt, so Alt is asked of
// the keyboard. Ctrl with the left button gives keys 0x0009, which becomes ssCtrl and ssLeft.
TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s = TShiftState::None;
  if (keys & MK_SHIFT) s |= TShiftState::ssShift;
  if (keys & MK_CONTROL) s |= TShiftState::ssCtrl;
  if (keys & MK_LBUTTON) s |= TShiftState::ssLeft;
  if (keys & MK_RBUTTON) s |= TShiftState::ssRight;
  if (keys & MK_MBUTTON) s |= TShiftState::ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= TShiftState::ssAlt;
  return s;
}

TControl* TControl::FCaptureControl = nullptr;

TControl* TWinControl::CaptureControl() { return FCaptureControl; }

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
  if (FCaptureControl == this) {
    FCaptureControl = nullptr;
    ReleaseCapture();
  }
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (FParent) {
    Invalidate();
    FParent->RemoveControl(this);
  }
  FParent = AParent;
  if (FParent) {
    FParent->InsertControl(this);
    Invalidate();
  }
}

void TControl::StoreBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Once for the old rectangle and once for the new: a control 20 wide moved from 0 to 50 marks 0
  // to 20 and 50 to 70.
  Invalidate();
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Invalidate ignores a hidden control, so the area is marked while FVisible is true: before
  // hiding, after showing.
  if (!Value) Invalidate();
  FVisible = Value;
  if (Value) Invalidate();
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // Goes through WindowProc, so a replaced procedure sees the change before Dispatch repaints.
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Perform(CM_COLORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return FCaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // A control that does not hold the mouse returns here when asked to let go, so it cannot release
  // another's capture.
  if (Value == MouseCapture()) return;
  if (Value) {
    HWND window = CaptureWindowOf(this);
    if (!window) return;
    FCaptureControl = nullptr;  // the capture-changed message of the old holder must not clear the new one
    ::SetCapture(window);
    FCaptureControl = this;
  } else {
    // Cleared before the call, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
    FCaptureControl = nullptr;
    ReleaseCapture();
  }
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  RECT r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, Has(FControlStyle, TControlStyle::csOpaque) ? FALSE : TRUE);
}

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) HandleMouse(Message);
  Dispatch(Message);
}

void TControl::HandleMouse(TMessage& Message) {
  // The coordinates are signed: under capture the pointer may be left of the control, and -5
  // arrives as 0xFFFB, which an unsigned read would take for 65531.
  const int x = GET_X_LPARAM(Message.LParam);
  const int y = GET_Y_LPARAM(Message.LParam);
  TShiftState shift = MouseShiftState(Message.WParam);
  auto press = [&](TMouseButton button, bool dbl) {
    if (Has(FControlStyle, TControlStyle::csCaptureMouse)) SetMouseCapture(true);
    if (button == TMouseButton::mbLeft && Has(FControlStyle, TControlStyle::csClickEvents)) FClicked = true;
    if (dbl) {
      shift |= TShiftState::ssDouble;
      if (button == TMouseButton::mbLeft && OnDblClick) OnDblClick(this);
    }
    MouseDown(button, shift, x, y);
  };
  auto release = [&](TMouseButton button) {
    if (Has(FControlStyle, TControlStyle::csCaptureMouse)) SetMouseCapture(false);
    // A click needs a left press on this control first and a release inside it. PtInRect leaves
    // out the right and bottom edges, so at width 20 a release at x 19 can click and one at 20
    // does not.
    if (button == TMouseButton::mbLeft && FClicked) {
      FClicked = false;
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

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A change of how the control looks: it is drawn again.
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(Message);
  }
}

// Leaves Result as it was, so Perform returns 0 for a message nobody answers.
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
