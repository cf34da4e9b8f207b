/*
 * Posts a player's serial number to a message-only window and, when the message is dispatched,
 * looks the player up and has it deliver its stored command. Only the number travels, never a
 * pointer. Windows dispatches the message on the thread that made the window, which is the one
 * that first called Instance, so that thread must run a message loop.
 */
#include "movie/CommandHandler.h"

#include "flashhost/ComBoundary.h"
#include "movie/FlashPlayer.h"
#include "ui/Application.h"

namespace foliant::movie {

namespace {
constexpr char kWindowClass[] = "TovCommandHandler";
}

TovCommandHandler& TovCommandHandler::Instance() {
  static TovCommandHandler handler;
  return handler;
}

TovCommandHandler::TovCommandHandler() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  // A hidden window that only receives what is posted to it.
  FWindowHandle = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
  // Messages sent while the window is being created arrive before this pointer is set; WndProc
  // passes them on without needing it.
  SetWindowLongPtrA(FWindowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TovCommandHandler::~TovCommandHandler() {
  if (FWindowHandle) DestroyWindow(FWindowHandle);
}

bool TovCommandHandler::Registered(const TovFlashPlayer* Player) const {
  // Only addresses are compared, so Player is never dereferenced and may point to an object
  // already gone.
  for (const auto& [serial, player] : FLivePlayers)
    if (player == Player) return true;
  return false;
}

void TovCommandHandler::Post(TSerial Serial) { PostMessageA(FWindowHandle, kDeliverMessage, Serial, 0); }

LRESULT CALLBACK TovCommandHandler::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != kDeliverMessage) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  auto* self = reinterpret_cast<TovCommandHandler*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  if (!self) return 0;
  // The lookup happens at delivery, not at posting, so a player unregistered in between is simply
  // not found.
  const auto live = self->FLivePlayers.find(WParam);
  if (live == self->FLivePlayers.end()) return 0;
  try {
    live->second->DeliverPendingFSCommand();
  } catch (...) {
    // Nothing may unwind through the system's dispatch of the message.
    flashhost::ReportCurrentException();
  }
  return 0;
}

}  // namespace foliant::movie
