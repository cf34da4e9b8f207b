#pragma once
// A text of the system's STATIC class: word-wrapped in its bounds, drawn on
// its Color in the window text colour, ampersands shown as they are.

#include "ui/SystemControl.h"

namespace foliant::ui {

enum class TAlignment { taLeftJustify, taCenter };

class TStaticText : public TSystemControl {
 public:
  explicit TStaticText(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

}  // namespace foliant::ui
