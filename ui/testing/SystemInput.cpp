/*
 * Feeds key strokes and clicks into the system's input stream, true meaning both events, down and
 * up, were inserted.
 */
#include "ui/testing/SystemInput.h"

namespace foliant::ui::testing {

bool PressKey(WORD VirtualKey) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VirtualKey;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

bool ClickOn(HWND Window) {
  RECT r{};
  GetWindowRect(Window, &r);
  // The button events carry no position, so the cursor goes first: edges 100 and 300 give 200.
  if (!SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2)) return false;
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

}  // namespace foliant::ui::testing
