#include "webserve/BookSource.h"

#include <functional>
#include <mutex>
#include <vector>

#include "base/Utf8Path.h"
#include "payload/BookDamage.h"
#include "payload/ExeExtReader.h"
#include "payload/VerifiedDigests.h"
#include "webserve/BookIdentity.h"
#include "webserve/NameTable.h"

namespace foliant::webserve {

namespace fs = std::filesystem;

namespace {

// One state of a book file, read whole but for its items: the open file
// (where it may stay open, BookIdentity.h), its identity when read, where
// each item lies and the names of its directory. A state that did not read
// (damaged, or being written) has no items.
struct TLoadedBook {
  std::shared_ptr<const TReadOnlyFile> File;
  TFileIdentity Identity;
  bool Settled = false;  // written long enough before it was read for its identity to tell every write
  std::vector<int64_t> Offsets;
  std::vector<int32_t> Sizes;
  TNameTable Names;
};

// File systems keep write times in steps (2 s on FAT), so a file written
// within the last moments may be written again without a change to its
// identity (payload/VerifiedDigests.h).
bool HasSettled(const TFileIdentity& Identity, int64_t Now) {
  return Now - Identity.WriteTime >= payload::TVerifiedDigests::kSettleTime;
}

// Reads the book's state: its payload checked by the reader (the digest once
// per state of the file) and its directory, both from the one file the reader
// opened, which then serves the items. Raises as the reader raises; null when
// the file is missing or the system cannot tell its identity.
std::shared_ptr<const TLoadedBook> LoadBook(const fs::path& Book, unsigned CodePage, int64_t Now) {
  const payload::TExeExtReader reader(Book);
  if (!reader.File()) return nullptr;
  const std::optional<TFileIdentity> identity = reader.File()->Identity();
  if (!identity) return nullptr;
  auto loaded = std::make_shared<TLoadedBook>();
  loaded->File = reader.File();
  loaded->Identity = *identity;
  loaded->Settled = HasSettled(*identity, Now);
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
  TBookFile(fs::path Book, unsigned CodePage, std::function<int64_t()> WallClock,
            std::shared_ptr<const TLoadedBook> Loaded)
      : FBook(std::move(Book)), FCodePage(CodePage), FWallClock(std::move(WallClock)), FLoaded(std::move(Loaded)) {}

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
  // whichever request comes first). A request costs the one look at the name:
  // a state read while the file was young is read once more when it has
  // settled, in case a write since then left its identity as it was.
  std::shared_ptr<const TLoadedBook> Current(const TFileIdentity& Named) const {
    std::lock_guard lock(FLock);
    const int64_t now = FWallClock();
    if (FLoaded && FLoaded->Identity == Named && (FLoaded->Settled || !HasSettled(Named, now))) return FLoaded;
    try {
      FLoaded = LoadBook(FBook, FCodePage, now);
    } catch (...) {
      // Damaged now (or still being written): nothing is found, and it is
      // not read again until it changes or settles.
      auto damaged = std::make_shared<TLoadedBook>();
      damaged->Identity = Named;
      damaged->Settled = HasSettled(Named, now);
      FLoaded = std::move(damaged);
    }
    return FLoaded;
  }

  fs::path FBook;
  unsigned FCodePage;
  std::function<int64_t()> FWallClock;
  mutable std::mutex FLock;
  mutable std::shared_ptr<const TLoadedBook> FLoaded;
};

}  // namespace

std::unique_ptr<TBookSource> OpenBookFile(const fs::path& Book, unsigned CodePage) {
  return OpenBookFile(Book, CodePage, payload::WallClockNow);
}

std::unique_ptr<TBookSource> OpenBookFile(const fs::path& Book, unsigned CodePage, std::function<int64_t()> WallClock) {
  std::error_code ec;
  if (!fs::is_regular_file(Book, ec)) throw EServeError("cannot find the book " + Utf8FromPath(Book));
  std::shared_ptr<const TLoadedBook> loaded;
  try {
    loaded = LoadBook(Book, CodePage, WallClock());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw EServeError(payload::DamagedBookText(Utf8FromPath(Book), e));
  }
  if (!loaded) throw EServeError("cannot read the book " + Utf8FromPath(Book));
  if (loaded->Sizes.empty()) throw EServeError("the book " + Utf8FromPath(Book) + " holds no items");
  return std::make_unique<TBookFile>(Book, CodePage, std::move(WallClock), std::move(loaded));
}

}  // namespace foliant::webserve
