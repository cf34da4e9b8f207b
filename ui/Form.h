#pragma once
// Forms: top-level windows with caption, outer size, the desktop-centre
// position rule, colour and font, window state, style changes and key events.

#include <functional>
#include <string>

#include "ui/WinControl.h"

namespace foliant::ui {

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poDesktopCenter };

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TForm : public TWinControl {
 public:
  // The window (hidden) exists when the constructor returns; WindowClassName
  // names its window class.
  explicit TForm(TComponent* AOwner, const std::string& WindowClassName = "TForm");
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& Value);

  TWindowState WindowState() const { return FWindowState; }
  // While the form is on screen the new state shows at once; before that it
  // is kept for the first Show.
  void SetWindowState(TWindowState Value);

  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }

  TFont& Font() { return FFont; }

  // Replaces the window's GWL_STYLE whole and has the frame recomputed.
  void SetWindowStyle(LONG Style);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  bool Showing() const { return FShowing; }
  void Show();
  void Hide();
  void Close();

  // Runs OnCreate; an exception from it is reported the standard way and
  // creation goes on. Called once the most derived constructor is done.
  void AfterConstruction();

  TNotifyEvent OnCreate;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  bool KeyEvent(TMessage& Message);

  std::string FWindowClassName;
  TWindowState FWindowState = TWindowState::wsNormal;
  TPosition FPosition = TPosition::poDesigned;
  TFont FFont;
  bool FShowing = false;
  bool FShownOnce = false;
  // Bounds given while hidden and maximised: showing maximised would move
  // the window to the maximised place, so they are applied after it.
  bool FHasPendingBounds = false;
  RECT FPendingBounds{};
};

// Makes a form and runs its creation event, as the application does.
template <class T>
T* CreateForm(TComponent* AOwner) {
  T* form = new T(AOwner);
  form->AfterConstruction();
  return form;
}

}  // namespace foliant::ui
