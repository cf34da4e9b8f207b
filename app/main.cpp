// The player's entry: OLE for the user-interface thread, the main window,
// the message loop.
#include <windows.h>

#include <ole2.h>

#include <exception>
#include <string>

#include "app/MainForm.h"
#include "ui/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const HRESULT ole = OleInitialize(nullptr);
  int exitCode = 0;
  try {
    foliant::ui::TApplication& app = foliant::ui::Application();
    app.CreateForm<foliant::app::TfrmMain>();
    app.Run();
    app.DestroyComponents();
  } catch (const std::exception& e) {
    // The main window could not be made: report it as an unhandled error.
    const std::string text = std::string("Exception: ") + e.what();
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    exitCode = 1;
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
