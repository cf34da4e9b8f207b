/*
 * Keeps caption and font in the object, so both can be set before a window exists and are applied
 * again whenever one is created: the caption through CreateParams, the font in HandleCreated.
 */
#include "ui/SystemControl.h"

namespace foliant::ui {

TSystemControl::TSystemControl(TComponent* AOwner, const char* SystemClass)
    : TWinControl(AOwner), FSystemClass(SystemClass) {}

void TSystemControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = FSystemClass;
  Params.SystemClass = true;
  Params.Caption = FCaption;
}

void TSystemControl::HandleCreated() {
  // Needs no redraw, unlike SetFont on a window already in use.
  if (FFont) SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
}

void TSystemControl::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (HandleAllocated()) SetWindowTextA(Handle(), Value.c_str());
}

void TSystemControl::SetFont(HFONT Value) {
  FFont = Value;
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Value), TRUE);
}

}  // namespace foliant::ui
