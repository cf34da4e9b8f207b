/*
 * Runs a top-level window from its hidden creation to its closing. State and bounds asked for
 * while the form is hidden are kept in fields, and Show applies them; FShowing tells the two
 * phases apart. Once shown, WM_SIZE carries the user's own changes back into FWindowState.
 * Messages pass the key events first, and a handler can stop them there. Closing hides the form
 * without destroying it, and for the main form it also ends the application.
 */
#include "ui/Form.h"

#include <exception>

#include "ui/Application.h"

namespace foliant::ui {

namespace {
int ShowCommand(TWindowState state) {
  switch (state) {
    case TWindowState::wsMaximized: return SW_SHOWMAXIMIZED;
    case TWindowState::wsMinimized: return SW_SHOWMINIMIZED;
    default: return SW_SHOWNORMAL;
  }
}
}  // namespace

TForm::TForm(TComponent* AOwner, const std::string& WindowClassName)
    : TWinControl(AOwner), FWindowClassName(WindowClassName) {
  // Bounds and visibility are set before the window is made from them. Virtual calls made during
  // this constructor reach TForm's overrides, not those of a derived class.
  StoreBounds(0, 0, 320, 240);
  SetVisible(false);
  CreateHandle();
}

TForm::~TForm() {
  if (Application().MainForm() == this) Application().ClearMainForm();
}

void TForm::CreateParams(TCreateParams& Params) {
  Params.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WinClassName = FWindowClassName;
  Params.Caption = Name();
}

std::string TForm::Caption() const {
  if (!Handle()) return std::string();
  const int length = GetWindowTextLengthA(Handle());
  // One extra character makes room for the terminator, which the returned count leaves out; a
  // failed call gives an empty caption.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(Handle(), text.data(), length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void TForm::SetCaption(const std::string& Value) { SetWindowTextA(Handle(), Value.c_str()); }

void TForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Pending bounds only make sense after a maximised show, so choosing another state drops them.
  if (Value != TWindowState::wsMaximized) FHasPendingBounds = false;
  if (FShowing) ShowWindow(Handle(), ShowCommand(Value));
}

void TForm::SetWindowStyle(LONG Style) {
  SetWindowLongA(Handle(), GWL_STYLE, Style);
  // Windows caches frame data, so a new style takes full effect only with SWP_FRAMECHANGED; the
  // zero position and size are ignored.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!FShowing && FWindowState == TWindowState::wsMaximized) {
    FHasPendingBounds = true;
    // The right and bottom fields hold width and height here, not edges; Show reads them back the
    // same way.
    FPendingBounds = RECT{ALeft, ATop, AWidth, AHeight};
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TForm::Show() {
  if (!FShownOnce && FPosition == TPosition::poDesktopCenter && FWindowState == TWindowState::wsNormal) {
    // The virtual screen spans all monitors and may start below zero: with left -1920 and width
    // 3840, a form 400 wide goes to -1920 + 1720 = -200.
    const int deskLeft = GetSystemMetrics(SM_XVIRTUALSCREEN), deskTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int deskWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN), deskHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    TWinControl::SetBounds(deskLeft + (deskWidth - Width()) / 2, deskTop + (deskHeight - Height()) / 2, Width(),
                           Height());
  }
  FShownOnce = true;
  // Set before ShowWindow, so that a WM_SIZE sent during that call is already followed.
  FShowing = true;
  SetVisible(true);
  ShowWindow(Handle(), ShowCommand(FWindowState));
  if (FHasPendingBounds) {
    FHasPendingBounds = false;
    const RECT b = FPendingBounds;
    TWinControl::SetBounds(b.left, b.top, b.right, b.bottom);
  }
  SetForegroundWindow(Handle());
  UpdateWindow(Handle());
}

void TForm::Hide() {
  FShowing = false;
  SetVisible(false);
  ShowWindow(Handle(), SW_HIDE);
}

// Posted, so Close returns before the form is hidden.
void TForm::Close() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

void TForm::AfterConstruction() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

bool TForm::KeyEvent(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
      const TKeyEvent& handler = down ? OnKeyDown : OnKeyUp;
      if (!handler) return false;
      // The handler gets the key by reference: zero swallows the message, and another value
      // replaces the key passed on.
      WORD key = static_cast<WORD>(Message.WParam);
      handler(this, key, KeyboardShiftState());
      if (key == 0) return true;  // consumed
      Message.WParam = key;
      return false;
    }
    case WM_CHAR: {
      if (!OnKeyPress) return false;
      char key = static_cast<char>(Message.WParam);
      OnKeyPress(this, key);
      if (key == 0) return true;
      // Without the unsigned step a character such as 0xE9 would be sign-extended into a huge
      // wParam.
      Message.WParam = static_cast<unsigned char>(key);
      return false;
    }
    default: return false;
  }
}

void TForm::WndProc(TMessage& Message) {
  if (KeyEvent(Message)) return;
  switch (Message.Msg) {
    case WM_CLOSE:
      if (Application().MainForm() == this) Application().Terminate();
      Hide();
      // Returning here keeps the message from default handling, which would destroy the window.
      return;
    case WM_SIZE:
      // Follows the user's own maximise and restore; before the first Show
      // the system's restored size says nothing about the state asked for.
      if (FShowing) {
        if (Message.WParam == SIZE_MAXIMIZED)
          FWindowState = TWindowState::wsMaximized;
        else if (Message.WParam == SIZE_MINIMIZED)
          FWindowState = TWindowState::wsMinimized;
        else if (Message.WParam == SIZE_RESTORED)
          FWindowState = TWindowState::wsNormal;
      }
      break;
    default: break;
  }
  TWinControl::WndProc(Message);
}

}  // namespace foliant::ui
