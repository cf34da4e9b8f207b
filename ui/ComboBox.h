#pragma once
// A drop-down list of the system's COMBOBOX class: one of its items is
// chosen, by the mouse or the arrow keys; a choice raises OnChange. Enter,
// Tab and Escape go on to its form's window, as a text box's do. Its
// Height is the list's when dropped down; the closed box is as high as its
// font makes it.

#include <string>
#include <vector>

#include "ui/SystemControl.h"

namespace foliant::ui {

class TComboBox : public TSystemControl {
 public:
  explicit TComboBox(TComponent* AOwner);

  // The items' texts (ANSI), kept for a window made later.
  void SetItems(const std::vector<std::string>& Items);
  // The chosen item, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int Value);

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void WndProc(TMessage& Message) override;

 private:
  std::vector<std::string> FItems;
  int FItemIndex = -1;
};

}  // namespace foliant::ui
