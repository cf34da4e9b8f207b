#pragma once
// A folder given alone on the command line, which is what Explorer passes
// when a folder is dropped on the program: it is built into a book beside it
// with build's defaults.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack {

// True when args is one argument that names an existing folder and is no
// command of the tool (a command wins over a folder of its name in the
// working folder).
bool IsDroppedFolder(const std::vector<std::string>& args);

// The book a folder makes: FOLDER.exe beside it, named after the folder's
// last component once a trailing separator, "." and ".." are resolved (by
// the text alone; dots in the name are kept: My.Book makes My.Book.exe).
// A root ("/", "D:\") has neither name nor anything beside it:
// std::runtime_error.
std::filesystem::path DroppedFolderBook(const std::filesystem::path& folder);

// build's arguments for the folder: the book above as -o, --icon
// FOLDER/book.ico when that file exists, and the folder.
std::vector<std::string> DroppedFolderBuildArgs(const std::filesystem::path& folder);

// Builds the folder's book as `build` would (the player beside the tool,
// toolDir; the web reader the tool carries) and says what it made or why it
// made nothing. Returns build's exit code.
int BuildDroppedFolder(const std::filesystem::path& folder, std::ostream& out, std::ostream& err,
                       const std::filesystem::path& toolDir, std::string_view webReader);

}  // namespace foliant::pack
