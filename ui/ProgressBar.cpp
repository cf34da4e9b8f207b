/*
 * Max and position live in fields and are mirrored to the window when there is one, so values set
 * earlier reach it from HandleCreated.
 */
#include "ui/ProgressBar.h"

#include <commctrl.h>

namespace foliant::ui {

namespace {
// The common controls' classes exist once registered, once per process.
const char* ProgressClass() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS};
    return InitCommonControlsEx(&init) != FALSE;
  }();
  (void)registered;
  return PROGRESS_CLASSA;
}
}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TSystemControl(AOwner, ProgressClass()) {
  SetControlStyle(TControlStyle::None);
}

void TProgressBar::HandleCreated() {
  TSystemControl::HandleCreated();
  // The range goes first because the bar clamps a position to its current range: with FMax 200,
  // position 150 sent first would stop at the default 100.
  SendMessageA(Handle(), PBM_SETRANGE32, 0, FMax);
  SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (HandleAllocated()) SendMessageA(Handle(), PBM_SETRANGE32, 0, Value);
}

void TProgressBar::SetPosition(int Value) {
  FPosition = Value;
  if (HandleAllocated()) SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(Value), 0);
}

}  // namespace foliant::ui
