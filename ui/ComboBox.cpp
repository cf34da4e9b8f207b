/*
 * Keeps the items and a chosen index in fields until a window exists, then copies them into the
 * system's list. From then on the window answers for the selection, while the setters update both
 * sides.
 */
#include "ui/ComboBox.h"

#include "ui/Edit.h"

namespace foliant::ui {

TComboBox::TComboBox(TComponent* AOwner) : TSystemControl(AOwner, "COMBOBOX") {
  SetControlStyle(TControlStyle::None);
}

void TComboBox::CreateParams(TCreateParams& Params) {
  TSystemControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
}

void TComboBox::HandleCreated() {
  TSystemControl::HandleCreated();
  for (const std::string& item : FItems) SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  // Must follow the adding of the items, since an index can only be selected once it is in the
  // list; -1 selects nothing.
  SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TComboBox::SetItems(const std::vector<std::string>& Items) {
  FItems = Items;
  FItemIndex = -1;
  if (!HandleAllocated()) return;
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  for (const std::string& item : FItems) SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TComboBox::ItemIndex() const {
  return HandleAllocated() ? static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)) : FItemIndex;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so a choice made here does not raise OnChange.
void TComboBox::SetItemIndex(int Value) {
  FItemIndex = Value;
  if (HandleAllocated()) SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == CBN_SELCHANGE && OnChange) OnChange(this);
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      // While the list is open, these keys belong to it, for instance Escape to close it; only a
      // closed box passes them on.
      const bool dropped = SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
      if (!dropped && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) &&
          PassKeyToForm(Handle(), Message))
        return;
      break;
    }
    default: break;
  }
  TSystemControl::WndProc(Message);
}

}  // namespace foliant::ui
