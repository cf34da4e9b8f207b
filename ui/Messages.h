#pragma once
// The message record that the form layer hands to a control's message
// procedure, and the small value types that travel with it.

#include <windows.h>

#include <cstdint>

#include "base/FlagSet.h"

namespace foliant::ui {

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Component notifications of the form layer itself, above the system's range.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_DIALOGKEY = CM_BASE + 0x0001;
constexpr UINT CM_UIACTIVATE = CM_BASE + 0x0002;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 0x0003;
constexpr UINT CM_COLORCHANGED = CM_BASE + 0x0004;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 0x0005;
constexpr UINT CM_FONTCHANGED = CM_BASE + 0x0006;

// What a window of a system class asks of its parent (colours, commands),
// handed back by the parent to the child's control as CN_BASE + the
// message, so that each control answers for itself.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

// Keyboard and mouse button state of an input event.
// Keys and buttons held during an input event.
enum class TShiftState : uint8_t {
  None = 0,
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};
FOLIANT_FLAG_SET(TShiftState)

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state of a key message (read from the keyboard now) and of a mouse
// message (from its wParam flags).
TShiftState KeyboardShiftState();
TShiftState MouseShiftState(WPARAM keys);

inline bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }

}  // namespace foliant::ui
