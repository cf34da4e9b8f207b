#pragma once
// Window controls made of a class the system registers: the window draws
// itself and handles keys and focus the system's way, behind the control's
// own message procedure. They carry a caption and the font they draw in.

#include <string>

#include "ui/WinControl.h"

namespace foliant::ui {

class TSystemControl : public TWinControl {
 public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);

  // The font the window draws its text in, kept alive by the caller; null
  // for the system's own.
  HFONT Font() const { return FFont; }
  void SetFont(HFONT Value);

 protected:
  // SystemClass: the system's class name (BUTTON, STATIC).
  TSystemControl(TComponent* AOwner, const char* SystemClass);
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;

 private:
  const char* FSystemClass;
  std::string FCaption;
  HFONT FFont = nullptr;
};

}  // namespace foliant::ui
