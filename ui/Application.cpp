/*
 * Runs the program's message loop around one shared application object. Run and ProcessMessages
 * both pass messages to DispatchOne; Terminate only posts WM_QUIT, and FTerminated is set when
 * that message is taken from the queue. Exceptions given to HandleException go to OnException or
 * else to a message box.
 */
#include "ui/Application.h"

#include <windows.h>

#include "base/AppPath.h"
#include "ui/Form.h"

namespace foliant::ui {

namespace {
std::string ExeBaseName() {
  std::string name = GetAppFileName();
  name = name.substr(ExtractFilePath(name).size());
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr), Title(ExeBaseName()) {}

TApplication& Application() {
  static TApplication application;
  return application;
}

std::string ExceptionText(const std::exception& E) {
  std::string text = E.what();
  // Letters and digits lie above '.' in ASCII, '!' and '.' itself do not. The cast keeps bytes
  // from 80 up above it too, where a signed char would be negative.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void TApplication::HandleException(const std::exception& E) {
  try {
    if (OnException)
      OnException(this, E);
    else
      ShowException(E);
  } catch (...) {
    // Nothing more can be done for an exception about an exception.
  }
}

void TApplication::ShowException(const std::exception& E) {
  HWND owner = FMainForm && FMainForm->Showing() ? FMainForm->Handle() : nullptr;
  MessageBoxA(owner, ExceptionText(E).c_str(), Title.c_str(), MB_OK | MB_ICONSTOP);
}

bool TApplication::DispatchOne(const MSG& Msg) {
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return false;
  }
  TranslateMessage(&Msg);
  DispatchMessageA(&Msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!DispatchOne(msg)) break;
}

void TApplication::Run() {
  if (FMainForm && ShowMainForm) FMainForm->Show();
  MSG msg;
  while (!FTerminated) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error; neither leaves a message to dispatch.
    if (got == 0 || got == -1) {
      FTerminated = true;
      break;
    }
    DispatchOne(msg);
  }
}

void TApplication::Terminate() {
  if (!FTerminated) PostQuitMessage(0);
}

}  // namespace foliant::ui
