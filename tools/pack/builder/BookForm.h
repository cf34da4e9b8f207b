#pragma once
// What the builder window edits, apart from the window: the folder's
// settings as texts, what is wrong with them, and the build they ask for.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/BookPacker.h"
#include "tools/pack/builder/WindowSettings.h"

namespace foliant::pack::builder {

struct TBookForm {
  std::filesystem::path Folder;
  TWindowSettings Window;
  std::string Icon;  // the .ico file's path (UTF-8); empty for the player's own icon
  std::string Version, Company, Copyright, Description;  // empty: the book's defaults
  int Bits = 32;                                         // which of our players
};

// The form for a folder: its ExeConfig.xml's settings (the defaults when it
// has none) and its book.ico.
TBookForm ReadBookForm(const std::filesystem::path& Folder);

// What keeps the form from making a book, one plain sentence each, naming
// the field; none when it may.
std::vector<std::string> FormProblems(const TBookForm& Form);

// The check's findings for the folder, a line each, and whether they keep
// the book from being made (a folder without book.swf, the wrong folder
// dropped, among them).
struct TFolderFindings {
  std::vector<std::string> Lines;
  bool Refused = false;
};
TFolderFindings CheckFolder(const std::filesystem::path& Folder);

// The book the folder makes: FOLDER.exe beside it, as dropping it does.
std::filesystem::path FormBook(const TBookForm& Form);

// build's options for the form, on our player of its bitness beside the
// tool (ToolDir); raises when that player is missing.
TBuildOptions FormBuildOptions(const TBookForm& Form, const std::filesystem::path& ToolDir,
                               std::string_view WebReader);

// Writes the form's window settings into the folder's ExeConfig.xml when
// they differ from what it holds; the file is left as it is otherwise.
void SaveWindowSettings(const TBookForm& Form);

// The folder a web edition goes to by default: FOLDER-web beside it.
std::filesystem::path FormWebFolder(const TBookForm& Form);

}  // namespace foliant::pack::builder
