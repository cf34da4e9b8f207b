#pragma once
// TovCommandHandler delivers a movie's FSCommand to the application from the
// message loop rather than from inside the control's event call: the player
// stores the pair and posts a message to this hidden window.

#include <windows.h>

#include <set>

namespace foliant::movie {

class TovFlashPlayer;

class TovCommandHandler {
 public:
  static constexpr UINT kDeliverMessage = 0x08C4;

  // The one handler of the program, made on first use.
  static TovCommandHandler& Instance();

  HWND WindowHandle() const { return FWindowHandle; }
  void Post(TovFlashPlayer* Player);
  // A message for a player that is gone is dropped.
  void PlayerCreated(TovFlashPlayer* Player) { FLivePlayers.insert(Player); }
  void PlayerDestroyed(TovFlashPlayer* Player) { FLivePlayers.erase(Player); }

 private:
  TovCommandHandler();
  ~TovCommandHandler();
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  HWND FWindowHandle = nullptr;
  std::set<TovFlashPlayer*> FLivePlayers;
};

}  // namespace foliant::movie
