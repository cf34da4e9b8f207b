/*
 * Finds a book's items by name, in a book executable or in a folder. The open functions check the
 * path first and raise EPackError when it will not do. TBookFile keeps only the path and hands
 * each lookup to the payload code; TBookFolder looks the name up in a directory text made once
 * from the folder's listing, then opens the file it stands for at each call.
 */
#include "tools/pack/serve/BookSource.h"

#include <vector>

#include "base/NarrowText.h"
#include "payload/ExeExtReader.h"
#include "payload/ItemDirectory.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/Paths.h"

namespace foliant::pack::serve {

namespace fs = std::filesystem;

namespace {

class TBookFile : public TBookSource {
 public:
  explicit TBookFile(std::string FileName) : FFileName(std::move(FileName)) {}
  std::optional<payload::TExeItemRegion> Find(const std::string& Name) const override {
    // The player's own lookup: the digest is checked once per state of the
    // file, so a later request costs no pass over the payload.
    return payload::LocateExeItem(Name, FFileName);
  }

 private:
  std::string FFileName;
};

class TBookFolder : public TBookSource {
 public:
  explicit TBookFolder(std::vector<TSourceFile> Files) : FFiles(std::move(Files)) {
    // Lines such as "a.png=1": the number is the file's place in FFiles counted from 1, so that
    // list must keep its order.
    for (size_t i = 0; i < FFiles.size(); ++i) FDirectory += FFiles[i].NarrowName + "=" + std::to_string(i + 1) + "\r\n";
  }
  std::optional<payload::TExeItemRegion> Find(const std::string& Name) const override {
    const int32_t index = payload::LookupItemIndex(FDirectory, Name, AnsiSameText);
    // Rejects every number that has no file before it is used as an index.
    if (index <= 0 || static_cast<size_t>(index) > FFiles.size()) return std::nullopt;
    std::shared_ptr<const payload::TReadOnlyFile> file =
        payload::TReadOnlyFile::OpenPath(FFiles[static_cast<size_t>(index) - 1].Path);
    if (!file) return std::nullopt;
    payload::TExeItemRegion region;
    region.Size = file->Size();
    // The region shares ownership of the open file, which stays open as long as a copy of the
    // region lives.
    region.File = std::move(file);
    return region;
  }

 private:
  std::vector<TSourceFile> FFiles;
  std::string FDirectory;  // as build would write it: the files' names as items 1, 2, ...
};

}  // namespace

std::unique_ptr<TBookSource> OpenBookFile(const fs::path& Book) {
  std::error_code ec;
  if (!fs::is_regular_file(Book, ec)) throw EPackError("cannot find the book " + Utf8FromPath(Book));
  // Opened only for this check and dropped on return. What its constructor throws passes to the
  // caller unchanged.
  const payload::TExeExtReader reader(Utf8FromPath(Book));
  if (reader.Count() == 0) throw EPackError("the book " + Utf8FromPath(Book) + " holds no items");
  return std::make_unique<TBookFile>(Utf8FromPath(Book));
}

std::unique_ptr<TBookSource> OpenBookFolder(const fs::path& Dir, unsigned CodePage) {
  std::error_code ec;
  if (!fs::is_directory(Dir, ec)) throw EPackError("cannot find the book folder " + Utf8FromPath(Dir));
  return std::make_unique<TBookFolder>(CollectSourceFiles(Dir, CodePage));
}

}  // namespace foliant::pack::serve
