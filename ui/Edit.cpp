/*
 * Wraps the system's text box, turning UTF-8 into UTF-16 on the way in and back on the way out.
 * Before the window exists the text lives in the caption; HandleCreated moves it into the window,
 * which Text and SetText then use directly.
 */
#include "ui/Edit.h"

#include "base/AnsiText.h"

namespace foliant::ui {

namespace {
// The first call only measures, the second fills the buffer. Empty text measures 0 and gives an
// empty string.
std::wstring WideFromUtf8(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}
}  // namespace

TEdit::TEdit(TComponent* AOwner) : TSystemControl(AOwner, "EDIT") {
  SetControlStyle(TControlStyle::None);  // the system's class handles the mouse
  SetColor(clWindow);
}

void TEdit::CreateParams(TCreateParams& Params) {
  TSystemControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP | (FReadOnly ? ES_READONLY : 0);
  Params.Style |= FMultiLine ? ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.Caption.clear();  // UTF-8: set as wide text once the window exists
}

void TEdit::HandleCreated() {
  TSystemControl::HandleCreated();
  if (!Caption().empty()) SetWindowTextW(Handle(), WideFromUtf8(Caption()).c_str());
}

std::string TEdit::Text() const {
  if (!HandleAllocated()) return Caption();
  // The extra character is room for the terminating null; the resize then cuts the text to the
  // count really copied, which excludes that null.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return WideToUtf8(text);
}

void TEdit::SetText(const std::string& Value) {
  if (!HandleAllocated()) {
    SetCaption(Value);
    return;
  }
  SetWindowTextW(Handle(), WideFromUtf8(Value).c_str());
}

// The field serves a window made later, through CreateParams; the message changes one that already
// exists.
void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETREADONLY, Value, 0);
}

void TEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE && OnChange) OnChange(this);
      return;
    case CN_CTLCOLORSTATIC: {  // read-only: drawn on Color all the same
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetBkColor(dc, ColorToRGB(Color()));
      SetTextColor(dc, ColorToRGB(clWindowText));
      Message.Result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // One test serves key and character messages alike, because Enter, Tab and Escape have the
      // same numbers as virtual keys and as characters: 13, 9 and 27. A multi-line box keeps them
      // for itself.
      if (!FMultiLine && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) &&
          PassKeyToForm(Handle(), Message))
        return;
      break;
    default: break;
  }
  TSystemControl::WndProc(Message);
}

// The form handles the message before this returns, and its result becomes the control's. After
// true the caller must stop, or the key would be handled twice.
bool PassKeyToForm(HWND Control, TMessage& Message) {
  const HWND form = GetAncestor(Control, GA_ROOT);
  // Without this test a control that is its own root would send the key to itself again and again.
  if (!form || form == Control) return false;
  Message.Result = SendMessageA(form, Message.Msg, Message.WParam, Message.LParam);
  return true;
}

}  // namespace foliant::ui
