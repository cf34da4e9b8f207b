/*
 * Shows the shell's modal pickers and turns the chosen item into a path. Both choosers get their
 * dialog from MakeOpenDialog and hand it to ShowAndRead. When no dialog can be made, the folder
 * chooser falls back to the older browser, while the icon chooser returns nothing.
 */
#include "tools/pack/builder/ChooseFile_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace foliant::pack::builder {

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;

namespace {

// The chosen item's file-system path, nothing when the dialog was cancelled
// or the item is no file-system path.
std::optional<fs::path> ShowAndRead(IFileOpenDialog* dialog, HWND owner) {
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(&item))) return std::nullopt;
  PWSTR name = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || !name) return std::nullopt;
  fs::path path(name);
  // The shell allocated this name for the caller to free, so the path takes its copy first.
  CoTaskMemFree(name);
  return path;
}

ComPtr<IFileOpenDialog> MakeOpenDialog(const wchar_t* title, FILEOPENDIALOGOPTIONS more) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
    return nullptr;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // SetOptions replaces the whole set, so the dialog's own options are read and kept;
  // FOS_FORCEFILESYSTEM holds the choice to items with a file-system path.
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | more);
  dialog->SetTitle(title);
  return dialog;
}

void StartIn(IFileOpenDialog* dialog, const fs::path& folder) {
  ComPtr<IShellItem> item;
  // An empty folder, or one the shell cannot parse, leaves the dialog's own starting place.
  if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item))))
    dialog->SetFolder(item.Get());
}

std::optional<fs::path> BrowseForFolder(HWND owner, const wchar_t* title) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
  if (!list) return std::nullopt;
  wchar_t name[MAX_PATH * 4] = {};
  const bool got = SHGetPathFromIDListEx(list, name, static_cast<DWORD>(std::size(name)), GPFIDL_DEFAULT);
  CoTaskMemFree(list);
  return got ? std::optional<fs::path>(name) : std::nullopt;
}

}  // namespace

std::optional<fs::path> ChooseFolder(HWND Owner, const wchar_t* Title) {
  // Cancelling returns nothing from here, so it does not bring up the older browser as a second
  // question.
  if (const ComPtr<IFileOpenDialog> dialog = MakeOpenDialog(Title, FOS_PICKFOLDERS)) return ShowAndRead(dialog.Get(), Owner);
  return BrowseForFolder(Owner, Title);
}

std::optional<fs::path> ChooseIconFile(HWND Owner, const fs::path& Folder) {
  const ComPtr<IFileOpenDialog> dialog = MakeOpenDialog(L"Choose the book's icon", FOS_FILEMUSTEXIST);
  if (!dialog) return std::nullopt;
  const COMDLG_FILTERSPEC types[] = {{L"Icons (*.ico)", L"*.ico"}};
  dialog->SetFileTypes(1, types);
  StartIn(dialog.Get(), Folder);
  return ShowAndRead(dialog.Get(), Owner);
}

}  // namespace foliant::pack::builder
