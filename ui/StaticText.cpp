/*
 * Applies the alignment as a STATIC style, at creation through CreateParams and on a living window
 * by rewriting its style bits.
 */
#include "ui/StaticText.h"

namespace foliant::ui {

namespace {
DWORD AlignmentStyle(TAlignment Value) { return Value == TAlignment::taCenter ? SS_CENTER : SS_LEFT; }
}  // namespace

TStaticText::TStaticText(TComponent* AOwner) : TSystemControl(AOwner, "STATIC") {}

void TStaticText::CreateParams(TCreateParams& Params) {
  TSystemControl::CreateParams(Params);
  Params.Style |= SS_NOPREFIX | AlignmentStyle(FAlignment);
}

void TStaticText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!HandleAllocated()) return;
  // SS_LEFT is zero, so the old type must be cleared first; SS_NOPREFIX lies outside the mask and
  // stays.
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE) & ~SS_TYPEMASK;
  SetWindowLongA(Handle(), GWL_STYLE, style | static_cast<LONG>(AlignmentStyle(Value)));
  Invalidate();
}

}  // namespace foliant::ui
