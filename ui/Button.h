#pragma once
// A push button of the system's BUTTON class. Pressed by the mouse, by
// Space (the system's way) or by Enter (our forms run no dialog manager, so
// the button takes Enter itself, on the stroke, not on the keyboard's
// repeats), it raises OnClick. Other keys go on to its form's window, whose
// key events see them as if the button were not there.

#include "ui/SystemControl.h"

namespace foliant::ui {

class TButton : public TSystemControl {
 public:
  explicit TButton(TComponent* AOwner);

  // Drawn as the default button (the heavier frame).
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  bool FDefault = false;
};

}  // namespace foliant::ui
