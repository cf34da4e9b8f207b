#pragma once
// TovCommandHandler delivers a movie's FSCommand to the application from the
// message loop rather than from inside the control's event call: the player
// stores the pair and posts a message to this hidden window.

#include <windows.h>

#include <map>

namespace foliant::movie {

class TovFlashPlayer;

class TovCommandHandler {
 public:
  static constexpr UINT kDeliverMessage = 0x08C4;

  // The one handler of the program, made on first use.
  static TovCommandHandler& Instance();

  HWND WindowHandle() const { return FWindowHandle; }

  // Players are told apart by serial numbers that are never reused, so that a
  // message for a player that is gone reaches no other player, not even one
  // made at the same address. A player takes its number first thing and is
  // registered under it once its construction has succeeded.
  using TSerial = UINT_PTR;
  TSerial NewSerial() { return ++FLastSerial; }
  void PlayerCreated(TSerial Serial, TovFlashPlayer* Player) { FLivePlayers[Serial] = Player; }
  void PlayerDestroyed(TSerial Serial) { FLivePlayers.erase(Serial); }
  // Whether some registration names the player at this address.
  bool Registered(const TovFlashPlayer* Player) const;
  // A delivery for the player with this number; dropped when it arrives
  // while no player is registered under the number.
  void Post(TSerial Serial);

 private:
  TovCommandHandler();
  ~TovCommandHandler();
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  HWND FWindowHandle = nullptr;
  TSerial FLastSerial = 0;
  std::map<TSerial, TovFlashPlayer*> FLivePlayers;
};

}  // namespace foliant::movie
