/*
 * Runs the builder form from start to close on the calling thread: the console released, COM
 * entered, the form given its tool folder before a book folder opens, then the message loop.
 */
#include "tools/pack/builder/BuilderWindow.h"

#include <objbase.h>

#include "tools/pack/OwnConsole.h"
#include "tools/pack/builder/BuilderForm_win.h"
#include "ui/Application.h"

namespace foliant::pack::builder {

int RunBuilderWindow(const std::optional<std::filesystem::path>& Folder, const std::filesystem::path& ToolDir) {
  if (HasOwnConsole()) FreeConsole();
  // The system's dialogs need COM on this thread, in a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int code = 0;
  try {
    ui::Application().Title = "Foliant";
    auto* form = ui::Application().CreateForm<TBuilderForm>();
    form->SetToolDir(ToolDir);
    if (Folder) form->OpenFolder(*Folder);
    ui::Application().Run();
    form->StopWork();
  } catch (const std::exception& e) {
    ui::Application().ShowException(e);
    code = 1;
  }
  // S_FALSE, for COM already entered on this thread, also succeeds and needs its matching exit; a
  // failed entry must not be undone.
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}

}  // namespace foliant::pack::builder
