#pragma once
// The system's dialogs for choosing a folder or an icon file.

#include <windows.h>

#include <filesystem>
#include <optional>

namespace foliant::pack::builder {

// The folder the author chose, nothing when they cancelled. The system's
// file dialog picking folders; its older folder browser where that dialog
// cannot be made.
std::optional<std::filesystem::path> ChooseFolder(HWND Owner, const wchar_t* Title);

// An .ico file the author chose, starting in Folder; nothing when cancelled.
std::optional<std::filesystem::path> ChooseIconFile(HWND Owner, const std::filesystem::path& Folder);

}  // namespace foliant::pack::builder
