#include "webserve/BookSource.h"

#include <mutex>
#include <vector>

#include "base/Utf8Path.h"
#include "payload/ExeExtReader.h"
#include "payload/VerifiedDigests.h"
#include "webserve/BookIdentity.h"
#include "webserve/NameTable.h"

namespace foliant::webserve {

namespace fs = std::filesystem;

namespace {

// One state of a book file, read whole but for its items: the open file
// (where it may stay open, BookIdentity.h), its identity when read, where each item lies and the names of its directory.
struct TLoadedBook {
  std::shared_ptr<const TReadOnlyFile> File;
  TFileIdentity Identity;
  bool Settled = false;  // written long enough before it was read for its identity to tell every write
  std::vector<int64_t> Offsets;
  std::vector<int32_t> Sizes;
  TNameTable Names;
};

// Reads the book's state: its payload checked by the reader (the digest once
// per state of the file) and its directory, both from the one file the reader
// opened, which then serves the items. Raises as the reader raises; null when
// the file is missing or the system cannot tell its identity.
std::shared_ptr<const TLoadedBook> LoadBook(const fs::path& Book, unsigned CodePage) {
  const payload::TExeExtReader reader(Book);
  if (!reader.File()) return nullptr;
  const std::optional<TFileIdentity> identity = reader.File()->Identity();
  if (!identity) return nullptr;
  auto loaded = std::make_shared<TLoadedBook>();
  loaded->File = reader.File();
  loaded->Identity = *identity;
  loaded->Settled = payload::WallClockNow() - identity->WriteTime >= payload::TVerifiedDigests::kSettleTime;
  if (reader.Count() == 0) return loaded;
  loaded->Sizes = reader.Sizes();
  loaded->Offsets.resize(loaded->Sizes.size());
  for (int32_t i = 0; i < reader.Count(); ++i) loaded->Offsets[static_cast<size_t>(i)] = reader.ItemOffset(i);
  loaded->Names = TNameTable(reader.ReadItemString(0), CodePage);
  if (!kHoldBookOpen) loaded->File = nullptr;
  return loaded;
}

class TBookFile : public TBookSource {
 public:
  TBookFile(fs::path Book, unsigned CodePage, std::shared_ptr<const TLoadedBook> Loaded)
      : FBook(std::move(Book)), FCodePage(CodePage), FLoaded(std::move(Loaded)) {}

  std::optional<payload::TExeItemRegion> Find(const std::string& Name) const override {
    const std::optional<TNamedBook> named = LookAtName(FBook);
    if (!named) return std::nullopt;
    const std::shared_ptr<const TLoadedBook> book = Current(named->Identity);
    if (!book || book->Sizes.empty()) return std::nullopt;
    // The handle opened for this request serves it only if it is the state read.
    if (named->File && book->Identity != named->Identity) return std::nullopt;
    const int32_t index = book->Names.Find(Name);
    if (index <= 0 || static_cast<size_t>(index) >= book->Sizes.size()) return std::nullopt;
    payload::TExeItemRegion region;
    region.File = named->File ? named->File : book->File;
    region.Offset = book->Offsets[static_cast<size_t>(index)];
    region.Size = book->Sizes[static_cast<size_t>(index)];
    return region;
  }

 private:
  // The state read last while the name (Named: what it points to now) still
  // points to that same file, unchanged; else the file read again (once,
  // whichever request comes first).
  std::shared_ptr<const TLoadedBook> Current(const TFileIdentity& Named) const {
    std::lock_guard lock(FLock);
    if (FLoaded && FLoaded->Settled && FLoaded->Identity == Named) return FLoaded;
    try {
      FLoaded = LoadBook(FBook, FCodePage);
    } catch (...) {
      FLoaded = nullptr;  // damaged now: nothing is found until it changes again
    }
    return FLoaded;
  }

  fs::path FBook;
  unsigned FCodePage;
  mutable std::mutex FLock;
  mutable std::shared_ptr<const TLoadedBook> FLoaded;
};

}  // namespace

std::unique_ptr<TBookSource> OpenBookFile(const fs::path& Book, unsigned CodePage) {
  std::error_code ec;
  if (!fs::is_regular_file(Book, ec)) throw EServeError("cannot find the book " + Utf8FromPath(Book));
  std::shared_ptr<const TLoadedBook> loaded = LoadBook(Book, CodePage);
  if (!loaded) throw EServeError("cannot read the book " + Utf8FromPath(Book));
  if (loaded->Sizes.empty()) throw EServeError("the book " + Utf8FromPath(Book) + " holds no items");
  return std::make_unique<TBookFile>(Book, CodePage, std::move(loaded));
}

}  // namespace foliant::webserve
