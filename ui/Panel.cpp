/*
 * Draws a bevel one pixel ring at a time just inside the client area and keeps aligned children
 * off it. Both bevel setters realign as well as repaint, because AdjustClientRect depends on both
 * values.
 */
#include "ui/Panel.h"

namespace foliant::ui {

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
}

void TPanel::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = "TPanel";
}

void TPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int Value) {
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

RECT TPanel::AdjustClientRect() const {
  RECT r = TWinControl::AdjustClientRect();
  if (FBevelOuter != TPanelBevel::bvNone) InflateRect(&r, -FBevelWidth, -FBevelWidth);
  return r;
}

void TPanel::PaintWindow(HDC DC) {
  if (FBevelOuter == TPanelBevel::bvNone) return;
  // Takes the inherited rectangle, since the panel's own override already leaves out the bevel to
  // be drawn here.
  RECT r = TWinControl::AdjustClientRect();
  const TColor topLeft = FBevelOuter == TPanelBevel::bvRaised ? clBtnHighlight : clBtnShadow;
  const TColor bottomRight = FBevelOuter == TPanelBevel::bvRaised ? clBtnShadow : clBtnHighlight;
  // Stops early when a small panel has no room left for another ring.
  for (int i = 0; i < FBevelWidth && r.right > r.left && r.bottom > r.top; ++i) {
    // The light lines end one pixel short, so the bottom and right lines own the shared corners.
    FillRectColor(DC, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);           // top
    FillRectColor(DC, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);         // left
    FillRectColor(DC, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);     // bottom
    FillRectColor(DC, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);       // right
    InflateRect(&r, -1, -1);
  }
}

}  // namespace foliant::ui
