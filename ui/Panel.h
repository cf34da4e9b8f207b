#pragma once
// A plain window control that frames its children with a bevel.

#include "ui/WinControl.h"

namespace foliant::ui {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);

  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);

  // The client area less the bevel.
  RECT AdjustClientRect() const override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(HDC DC) override;

 private:
  TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
  int FBevelWidth = 1;
};

}  // namespace foliant::ui
