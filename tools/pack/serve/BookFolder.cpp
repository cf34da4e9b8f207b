/*
 * Serves a folder's files as numbered items. The folder is listed once on opening, and the name
 * table maps each name to its place in that list, counted from 1. Find asks only the table, then
 * opens the listed path anew at each call, so a file's present contents are served but files added
 * later are not found.
 */
#include "tools/pack/serve/BookFolder.h"

#include <vector>

#include "base/Utf8Path.h"
#include "base/ReadOnlyFile.h"
#include "tools/pack/BookPacker.h"
#include "webserve/NameTable.h"

namespace foliant::pack::serve {

namespace fs = std::filesystem;

namespace {

class TBookFolder : public webserve::TBookSource {
 public:
  TBookFolder(std::vector<TSourceFile> Files, unsigned CodePage) : FFiles(std::move(Files)) {
    FNames = webserve::TNameTable({}, CodePage);
    for (size_t i = 0; i < FFiles.size(); ++i) FNames.Add(FFiles[i].NarrowName, static_cast<int32_t>(i + 1));
  }
  std::optional<payload::TExeItemRegion> Find(const std::string& Name) const override {
    const int32_t index = FNames.Find(Name);
    // Index 1 is FFiles[0]; anything outside 1 to the list's size counts as not found.
    if (index <= 0 || static_cast<size_t>(index) > FFiles.size()) return std::nullopt;
    std::shared_ptr<const TReadOnlyFile> file =
        TReadOnlyFile::OpenPath(FFiles[static_cast<size_t>(index) - 1].Path);
    if (!file) return std::nullopt;
    payload::TExeItemRegion region;
    region.Size = file->Size();
    region.File = std::move(file);
    return region;
  }

 private:
  std::vector<TSourceFile> FFiles;
  webserve::TNameTable FNames;  // the files' names as build would write them: items 1, 2, ...
};

}  // namespace

std::unique_ptr<webserve::TBookSource> OpenBookFolder(const fs::path& Dir, unsigned CodePage) {
  std::error_code ec;
  // With an error code, a failed check does not throw by itself and ends in the same message as a
  // missing folder.
  if (!fs::is_directory(Dir, ec)) throw EPackError("cannot find the book folder " + Utf8FromPath(Dir));
  return std::make_unique<TBookFolder>(CollectSourceFiles(Dir, CodePage), CodePage);
}

}  // namespace foliant::pack::serve
