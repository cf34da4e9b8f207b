/*
 * Turns a lone folder argument into a run of the build command. IsDroppedFolder decides whether
 * the arguments ask for that. BuildDroppedFolder then gets its argument list from
 * DroppedFolderBuildArgs, which takes the output path from DroppedFolderBook, and hands the list
 * to RunPackCommand. The paths all start from NamedFolder, so different spellings of one folder
 * give the same arguments.
 */
#include "tools/pack/DropFolder.h"

#include <stdexcept>
#include <system_error>

#include "base/Utf8Path.h"
#include "tools/pack/PackCommand.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// The tool's commands, which a lone argument names before any folder does.
const char* const kCommands[] = {"build", "check", "init", "list", "verify", "extract", "serve", "web", "help"};

// The folder as an absolute path without a trailing separator, "." or "..".
fs::path NamedFolder(const fs::path& folder) {
  fs::path named = fs::absolute(folder).lexically_normal();
  // Normalizing "/b/Mine/." gives "/b/Mine/", whose filename is empty; the parent path is then
  // "/b/Mine". A root has no relative path and stays as it is, which is how DroppedFolderBook
  // recognizes it.
  if (named.has_relative_path() && named.filename().empty()) named = named.parent_path();
  return named;
}

}  // namespace

bool IsDroppedFolder(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return false;
  for (const char* command : kCommands)
    if (args[0] == command) return false;
  // With an error code, a path that cannot be examined counts as no folder instead of throwing.
  std::error_code ec;
  return fs::is_directory(PathFromUtf8(args[0]), ec);
}

fs::path DroppedFolderBook(const fs::path& folder) {
  const fs::path named = NamedFolder(folder);
  if (!named.has_relative_path())
    throw std::runtime_error("the folder " + Utf8FromPath(folder) +
                             " is a root folder: the book goes beside its folder, so drop the folder that holds the "
                             "book's files");
  fs::path book = named;
  // Appended as text: replace_extension would turn My.Book into My.exe.
  book += ".exe";
  return book;
}

std::vector<std::string> DroppedFolderBuildArgs(const fs::path& folder) {
  std::vector<std::string> args = {"build", "-o", Utf8FromPath(DroppedFolderBook(folder))};
  const fs::path icon = NamedFolder(folder) / "book.ico";
  std::error_code ec;
  if (fs::exists(icon, ec)) {
    args.push_back("--icon");
    args.push_back(Utf8FromPath(icon));
  }
  // The folder must stay last and the book third: BuildDroppedFolder reads them back as
  // args.back() and args[2].
  args.push_back(Utf8FromPath(NamedFolder(folder)));
  return args;
}

int BuildDroppedFolder(const fs::path& folder, std::ostream& out, std::ostream& err, const fs::path& toolDir,
                       std::string_view webReader) {
  std::vector<std::string> args;
  try {
    args = DroppedFolderBuildArgs(folder);
  } catch (const std::exception& e) {
    err << "foliant-pack: " << e.what() << "\n";
    return 1;
  }
  out << "Building " << args[2] << " from the folder " << args.back() << "\n";
  const int code = RunPackCommand(args, out, err, toolDir, webReader);
  if (code != 0) err << "No book was made.\n";
  return code;
}

}  // namespace foliant::pack
