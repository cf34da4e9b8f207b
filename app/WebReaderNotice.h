#pragma once
// What the book's window shows over the player's area instead of the movie:
// a text, and for a book that carries a web reader a push button that
// opens it in the browser, laid out as every notice is (ui/Notice.h). Real
// windows (a static text and a button of the system's), so that focus and
// keys are the system's own; the button takes Enter itself, and keys it
// does not use go on to the book's window (Esc still leaves full screen).

#include <functional>
#include <string>

#include "ui/Button.h"
#include "ui/Notice.h"
#include "ui/StaticText.h"
#include "ui/WinControl.h"

namespace foliant::app {

inline constexpr const char* kReadInBrowserCaption = "Read this book in your web browser";

class TWebReaderNotice : public ui::TWinControl {
 public:
  // A child window of AParent, hidden until placed; Back fills it.
  TWebReaderNotice(ui::TWinControl* AParent, ui::TColor Back, bool WithButton);
  ~TWebReaderNotice() override;

  const std::string& Text() const { return FText->Caption(); }
  void SetText(const std::string& Text);
  // Covers Area of the parent's client area and shows, above its siblings.
  void Place(const RECT& Area);
  // Gives the button the keyboard focus, when there is one.
  void FocusButton() const;

  // The button pressed (mouse, Enter or Space). An exception from it goes to
  // the application's handling.
  std::function<void()> OnOpen;

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  void WndProc(ui::TMessage& Message) override;

 private:
  void Layout();

  ui::TNoticeFont FFont;
  ui::TStaticText* FText = nullptr;
  ui::TButton* FButton = nullptr;
};

}  // namespace foliant::app
