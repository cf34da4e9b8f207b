#pragma once
// A text box of the system's EDIT class: one line that scrolls sideways, or
// (MultiLine, set before the window exists) lines that wrap and scroll.
// Its text is UTF-8 (the window is an ANSI one: characters outside the
// system's code page do not survive it). A change raises OnChange. On one line, Enter, Tab and
// Escape go on to its form's window, as a button's other keys do: our forms
// run no dialog manager, so the form decides what they do.

#include <string>

#include "ui/SystemControl.h"

namespace foliant::ui {

class TEdit : public TSystemControl {
 public:
  explicit TEdit(TComponent* AOwner);

  std::string Text() const;
  void SetText(const std::string& Value);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { FMultiLine = Value; }

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void WndProc(TMessage& Message) override;

 private:
  bool FReadOnly = false;
  bool FMultiLine = false;
};

// Sends a key message on to the form (the root window) that holds Control;
// false when Control is itself the root.
bool PassKeyToForm(HWND Control, TMessage& Message);

}  // namespace foliant::ui
