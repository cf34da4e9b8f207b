#pragma once
// For tests of the control's context menu: runs an action that may show a
// popup menu (whose modal loop would otherwise wait for the user), closes
// the menu once it shows, and tells whether one showed.

#include <windows.h>

namespace standin {

namespace popup_watch {
inline bool seen = false;
inline int ticks = 0;
inline void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu && IsWindowVisible(menu)) seen = true;
  if (seen || ++ticks > 50) EndMenu();
}
}  // namespace popup_watch

template <class Action>
bool PopupMenuShownDuring(Action action) {
  popup_watch::seen = false;
  popup_watch::ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, popup_watch::Tick);
  action();
  KillTimer(nullptr, timer);
  return popup_watch::seen;
}

}  // namespace standin
