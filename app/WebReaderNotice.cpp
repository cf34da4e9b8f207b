/*
 * Puts a text, and a button if asked for, in a child window that stays hidden until Place gives it
 * an area. SetText, Place and WM_SIZE all lead to Layout, which fits the current caption into the
 * client area and moves the children. A click looks up OnOpen at that moment, so it may be set
 * after construction or left empty.
 */
#include "app/WebReaderNotice.h"

namespace foliant::app {

TWebReaderNotice::TWebReaderNotice(ui::TWinControl* AParent, ui::TColor Back, bool WithButton)
    : ui::TWinControl(nullptr) {
  SetVisible(false);
  SetColor(Back);
  SetParent(AParent);
  // Its children are its own: they go with it.
  FText = new ui::TStaticText(this);
  FText->SetAlignment(ui::TAlignment::taCenter);
  FText->SetColor(Back);
  FText->SetFont(FFont.Handle());
  FText->SetParent(this);
  if (WithButton) {
    FButton = new ui::TButton(this);
    FButton->SetCaption(kReadInBrowserCaption);
    FButton->SetDefault(true);
    FButton->SetColor(Back);
    FButton->SetFont(FFont.Handle());
    FButton->OnClick = [this](ui::TObject*) {
      if (OnOpen) OnOpen();
    };
    FButton->SetParent(this);
  }
}

TWebReaderNotice::~TWebReaderNotice() {
  // Their windows go before the font they draw in.
  delete FButton;
  delete FText;
}

void TWebReaderNotice::CreateParams(ui::TCreateParams& Params) {
  ui::TWinControl::CreateParams(Params);
  Params.WinClassName = "TWebReaderNotice";
}

void TWebReaderNotice::SetText(const std::string& Text) {
  FText->SetCaption(Text);
  Layout();
}

void TWebReaderNotice::Place(const RECT& Area) {
  SetBounds(Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top);
  SetVisible(true);
  // Raises the notice above its sibling windows without activating it; FocusButton moves the focus
  // separately.
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Layout();
}

void TWebReaderNotice::FocusButton() const {
  // IsWindowVisible also counts hidden parents, so before Place the focus stays where it was.
  if (FButton && IsWindowVisible(FButton->Handle())) SetFocus(FButton->Handle());
}

void TWebReaderNotice::Layout() {
  // Text set before the window exists stays in FText until a later Layout places it.
  if (!HandleAllocated()) return;
  // The window's own reading: inside a move, the size message comes before
  // the control's bounds are read back.
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC dc = GetDC(Handle());
  const ui::TNoticePlaces places =
      ui::PlaceNotice(dc, FFont.Handle(), client, FText->Caption(), FButton ? kReadInBrowserCaption : nullptr);
  ReleaseDC(Handle(), dc);
  // When the notice does not fit, both children keep their previous bounds.
  if (!places.Fits) return;
  const auto place = [](ui::TControl* control, const RECT& r) {
    control->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  };
  place(FText, places.Text);
  if (FButton) place(FButton, places.Button);
}

void TWebReaderNotice::WndProc(ui::TMessage& Message) {
  ui::TWinControl::WndProc(Message);
  if (Message.Msg == WM_SIZE) Layout();
}

}  // namespace foliant::app
