/*
 * Builds and maintains a folder of web books: each book is written whole into a hidden folder
 * below the shelf, then renamed into its place, and the index pages are rebuilt from the manifest.
 * Data runs from a packed book or folder through an edition plan to files on disk, while every
 * path written is collected in sets that end up in the manifest. That manifest is the shared
 * state: it tells the shelf's own files from a stranger's, so replacing, cleaning up and removing
 * go by it. Checks for links and obstacles come before the writes they guard, and the manifest is
 * saved before the files it has dropped are deleted.
 */
#include "tools/pack/web/ShelfWriter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "base/ReadOnlyFile.h"
#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/resources/BookResources.h"
#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/resources/IconFile.h"
#include "tools/pack/web/IconPng.h"
#include "tools/pack/web/Precompress.h"
#include "tools/pack/web/Sha256.h"
#include "tools/pack/web/ShelfIndex.h"
#include "tools/pack/web/ShelfManifest.h"
#include "tools/pack/web/ShelfNames.h"
#include "tools/pack/web/WebEdition.h"

namespace foliant::pack::web {

namespace fs = std::filesystem;

namespace {

// Items larger than this are written as they are, never held whole to be
// compressed: what a book holds that large is video or sound, which is
// compressed already.
constexpr int64_t kLargestCompressedItem = 32 << 20;

constexpr std::string_view kShelfPageScript =
    "<script src=\"../page.js\" data-worker=\"../sw.js?shelf\" data-scope=\"../\" data-ruffle=\"../ruffle/\">"
    "</script>";
// Has to match the tag in the block's page byte for byte: ShelfBookPage searches for exactly this
// text and throws when it is not there.
constexpr std::string_view kBlockPageScript = "<script src=\"page.js\"></script>";

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). Bytes outside A to Z stay as they are, so the
// multi-byte characters of UTF-8 text pass through whole.
std::string LowerAsciiText(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return text;
}

// An append-only sink that lets WriteItem produce an item in memory. Seek ignores its arguments
// and reports the end, and SetSize does nothing, so it suits only a writer that goes straight from
// front to back.
class TStringStream : public TStream {
 public:
  std::string Bytes;
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t count) override {
    Bytes.append(static_cast<const char*>(buffer), count);
    return count;
  }
  int64_t Seek(int64_t, SeekOrigin) override { return static_cast<int64_t>(Bytes.size()); }
  int64_t Size() const override { return static_cast<int64_t>(Bytes.size()); }
  void SetSize(int64_t) override {}
};

// Path is relative to OutDir and in UTF-8. Callers run this over the final paths before writing,
// since a rename or a write further on would otherwise be the first to meet the link or obstacle.
void RefuseLinks(const fs::path& OutDir, const std::string& Path) {
  const fs::path relative = PathFromUtf8(Path);
  if (const auto link = LinkBelow(OutDir, relative))
    throw EPackError("refusing to write " + Path + ": " + Utf8FromPath(*link) + " is a link, which web never follows");
  if (const auto obstacle = ObstacleBelow(OutDir, relative))
    throw EPackError("refusing to write " + Path + ": " + *obstacle);
}

// Commit comes last, so a write that throws never reaches it.
void WriteFile(const fs::path& File, std::string_view Bytes) {
  fs::create_directories(File.parent_path());
  TReplacingFile out(File);
  out.Stream().WriteBuffer(Bytes.data(), Bytes.size());
  out.Commit();
}

// Writes Dir/Path and its compressed copies; adds the paths written to
// Files, prefixed by Prefix.
void WriteWithCopies(const fs::path& Dir, const std::string& Path, std::string_view Bytes,
                     const std::string& Prefix, std::set<std::string>& Files) {
  WriteFile(Dir / PathFromUtf8(Path), Bytes);
  Files.insert(Prefix + Path);
  for (const TCompressedCopy& copy : CompressedCopies(Bytes)) {
    WriteFile(Dir / PathFromUtf8(Path + copy.Suffix), copy.Bytes);
    Files.insert(Prefix + Path + copy.Suffix);
  }
}

// A file that cannot be opened and one that yields fewer bytes than its size both give nullopt;
// callers cannot tell the two apart.
std::optional<std::string> ReadWholeFile(const fs::path& File) {
  const auto file = TReadOnlyFile::OpenPath(File);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  if (file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

// Three outcomes: nullopt when nothing has the manifest's name, the manifest when it reads well,
// and an exception for a link, an unreadable file or damaged text. Callers may therefore take
// nullopt to mean that no shelf is here.
std::optional<TShelfManifest> ManifestOf(const fs::path& OutDir) {
  const fs::path file = OutDir / std::string(kShelfManifestName);
  std::error_code ec;
  // symlink_status looks at the name itself, so a link whose target is gone still counts as
  // present and is refused below rather than taken for a missing manifest.
  if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
  if (fs::is_symlink(fs::symlink_status(file, ec)))
    throw EPackError("refusing to read the shelf's manifest: it is a link, which web never follows");
  const auto text = ReadWholeFile(file);
  const auto manifest = text ? ReadShelfManifest(*text) : std::nullopt;
  if (!manifest) throw EPackError("the shelf's manifest " + Utf8FromPath(file) + " is damaged: nothing was changed");
  return manifest;
}

// The book's icon images: a book file's icon group, a folder's book.ico.
std::vector<resources::TIconImage> BookIcon(const fs::path& Book) {
  std::error_code ec;
  if (fs::is_directory(Book, ec)) {
    const auto ico = FolderIcon(Book);
    const auto bytes = ico ? ReadWholeFile(*ico) : std::nullopt;
    return bytes ? resources::ReadIconFile(*bytes) : std::vector<resources::TIconImage>{};
  }
  const auto file = TReadOnlyFile::OpenPath(Book);
  if (!file) return {};
  const int64_t imageSize = PlayerImageSize(*file);
  // Reads are held to the player's image at the front of the book file, so the icon search does
  // not run on into the book's data. With an image of 1000 bytes, a read of 200 at offset 900 is
  // cut to 100, and one at 1000 gives 0.
  return resources::ReadIconGroupImages(
      [&](uint64_t offset, void* buffer, size_t count) -> size_t {
        if (offset >= static_cast<uint64_t>(imageSize)) return 0;
        const auto within = static_cast<size_t>(std::min<uint64_t>(count, imageSize - offset));
        return file->ReadAt(static_cast<int64_t>(offset), buffer, within);
      },
      static_cast<uint64_t>(imageSize));
}

std::optional<std::string> BookIconPng(const fs::path& Book) {
  try {
    const auto images = BookIcon(Book);
    const resources::TIconImage* image = ShelfIconImage(images);
    return image ? IconImagePng(*image) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged icon costs the book its picture on the index, nothing more
  }
}

// A book written into its hidden folder, waiting to be renamed into place.
struct TPreparedBook {
  std::string Given;
  fs::path Temp;
  TShelfEntry Entry;
};

// The book's files below Temp, as they go below the shelf's folder Folder.
TShelfEntry WriteBookFolder(const fs::path& Book, const std::string& Folder, const std::string& BookPage,
                            const std::map<std::string, std::string>& Movies, const fs::path& OutDir,
                            const fs::path& Temp, unsigned CodePage) {
  const TBookToPublish book = OpenBookToPublish(Book, CodePage);
  const TEditionPlan plan = PlanEdition(book.Entries, CodePage);
  const std::string prefix = Folder + "/";
  // The paths are gathered and checked against the book's final folder, not Temp, before the first
  // file is written. icon.png is checked even when the book turns out to have no icon.
  std::vector<std::string> paths = {"index.html", "names.json", "icon.png"};
  for (const TPlannedItem& planned : plan.Items) paths.push_back(planned.Path);
  for (const std::string& path : paths) RefuseLinks(OutDir, prefix + path);

  TShelfEntry entry;
  entry.Book.Folder = Folder;
  const std::string table = NameTableJson(plan, Movies);
  WriteWithCopies(Temp, "index.html", BookPage, prefix, entry.Files);
  WriteWithCopies(Temp, "names.json", table, prefix, entry.Files);
  if (const auto icon = BookIconPng(Book)) {
    WriteWithCopies(Temp, "icon.png", *icon, prefix, entry.Files);
    entry.Book.Icon = prefix + "icon.png";
  }
  // The digest covers what a reader of the shelf is served of the book:
  // its table and each item's path, size and bytes.
  TSha256 digest;
  digest.Add(table);
  for (const TPlannedItem& planned : plan.Items) {
    // An item the plan lists but the book has no region for counts as 0 bytes.
    const std::optional<payload::TExeItemRegion> region = book.Items->Find(planned.Name);
    const int64_t size = region ? region->Size : 0;
    digest.Add(planned.Path);
    // The NUL ends the path and the newline ends the size, so the digest sees where each item's
    // bytes begin and how many there are: moving a byte from one item to the next changes it.
    digest.Add(std::string_view("\0", 1));
    digest.Add(std::to_string(size) + "\n");
    // The limit is 32 MiB, 33,554,432 bytes; an item of exactly that size still goes through
    // memory and gets its compressed copies.
    if (size <= kLargestCompressedItem) {
      TStringStream bytes;
      WriteItem(book, planned, bytes);
      digest.Add(bytes.Bytes);
      WriteWithCopies(Temp, planned.Path, bytes.Bytes, prefix, entry.Files);
      // The planned path keeps the book's own letter case, as in book/ExeConfig.xml, so it is
      // lowered for the comparison. A configuration that cannot be read leaves the caption empty
      // and the book is still written.
      if (LowerAsciiText(planned.Path) == "book/execonfig.xml") {
        try {
          entry.Book.Caption = resources::ReadExeCaption(bytes.Bytes).value_or("");
        } catch (const std::exception&) {
        }
      }
    } else {
      const fs::path file = Temp / PathFromUtf8(planned.Path);
      fs::create_directories(file.parent_path());
      TReplacingFile out(file);
      // Read back in pieces for the digest: a large item is never held whole.
      WriteItem(book, planned, out.Stream());
      out.Commit();
      const auto written = TReadOnlyFile::OpenPath(file);
      if (!written) throw EPackError("cannot read back " + planned.Path);
      std::string piece(1 << 20, '\0');
      // Reads up to 1 MiB at a time until the region's size is reached. A read of 0 bytes before
      // that throws, as the loop would otherwise never advance.
      for (int64_t at = 0; at < size;) {
        const size_t got = written->ReadAt(at, piece.data(), piece.size());
        if (got == 0) throw EPackError("cannot read back " + planned.Path);
        digest.Add(std::string_view(piece.data(), got));
        at += static_cast<int64_t>(got);
      }
      entry.Files.insert(prefix + planned.Path);
    }
    // Adds up the items' own sizes only: the page, the name table, the icon and the compressed
    // copies are not counted.
    entry.Book.Size += size;
  }
  entry.Book.Digest = digest.HexDigest();
  // Without a caption the file name stands in, extension included: atlas.exe is listed as
  // "atlas.exe".
  if (entry.Book.Caption.empty()) entry.Book.Caption = Utf8FromPath(Book.filename());
  return entry;
}

// Removes Files (below Dir) and then each folder of theirs that is left
// empty, deepest first; never anything else.
void RemoveWritten(const fs::path& Dir, const std::set<std::string>& Files) {
  std::set<std::string> folders;
  for (const std::string& path : Files) {
    if (LinkBelow(Dir, PathFromUtf8(path))) continue;  // a link put there since is left as it is
    std::error_code ec;
    fs::remove(Dir / PathFromUtf8(path), ec);
    // Collects each folder above the file: atlas/book/pics/p.png gives atlas/book/pics, atlas/book
    // and atlas. The check for a slash above 0 keeps slash - 1 from wrapping round.
    for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1))
      folders.insert(path.substr(0, slash));
  }
  std::vector<std::string> deepest(folders.begin(), folders.end());
  // More slashes means deeper. A parent can only be found empty once its subfolders are gone, so
  // they have to come first.
  std::sort(deepest.begin(), deepest.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& folder : deepest) {
    std::error_code ec;
    const fs::path path = Dir / PathFromUtf8(folder);
    // A link to a folder is not taken for a folder here, and a folder that still holds someone
    // else's file stays. Errors are swallowed: cleaning up is best effort.
    if (fs::is_directory(fs::symlink_status(path, ec)) && fs::is_empty(path, ec)) fs::remove(path, ec);
  }
}

// index.html, shelf.json and the manifest, written again from the
// manifest's books; the shelf's own files it no longer has removed.
void WriteShelfPages(const fs::path& OutDir, TShelfManifest& Manifest, const std::set<std::string>& SharedNow) {
  std::vector<TShelfBook> books;
  for (const auto& [folder, entry] : Manifest.Books) books.push_back(entry.Book);
  std::set<std::string> shared = SharedNow;
  for (const std::string path : {"index.html", "shelf.json"}) RefuseLinks(OutDir, path);
  WriteWithCopies(OutDir, "index.html", ShelfIndexHtml(books), "", shared);
  WriteWithCopies(OutDir, "shelf.json", ShelfJson(books), "", shared);
  std::set<std::string> stale;
  // Stale is what the old manifest lists as shared and this run did not keep, for instance the .gz
  // of a page that gets no such copy this time. It has to be worked out before Manifest.Shared is
  // overwritten.
  for (const std::string& path : Manifest.Shared)
    if (!shared.count(path)) stale.insert(path);
  Manifest.Shared = shared;
  // The manifest is saved ahead of the deletions, so it never goes on listing files that are
  // already gone. It does not list itself, and so cannot become stale.
  WriteFile(OutDir / std::string(kShelfManifestName), WriteShelfManifest(Manifest));
  RemoveWritten(OutDir, stale);
}

void WriteManifest(const fs::path& OutDir, const TShelfManifest& Manifest) {
  WriteFile(OutDir / std::string(kShelfManifestName), WriteShelfManifest(Manifest));
}

// Puts the prepared book in its folder's place. Files in the folder that
// the shelf did not write stay: they move into the new folder first.
void SwapIn(const fs::path& OutDir, const TPreparedBook& Prepared, const TShelfManifest& Manifest) {
  const std::string& folder = Prepared.Entry.Book.Folder;
  const fs::path target = OutDir / folder;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) {
    fs::rename(Prepared.Temp, target);
    return;
  }
  const auto old = Manifest.Books.find(folder);
  // Only a real folder that the manifest knows as a book may be replaced; a file, a link or an
  // unknown folder with that name stops the book.
  if (old == Manifest.Books.end() || !fs::is_directory(fs::symlink_status(target, ec)))
    throw EPackError("refusing to write the folder " + folder + ": something else has its name");
  // The foreign files are listed in full before the first is moved. That keeps the moves from
  // disturbing the walk, and lets a name clash throw while the old folder is still untouched.
  std::vector<std::string> foreign;
  for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    const std::string path = folder + "/" + GenericUtf8(fs::relative(it->path(), target));
    if (old->second.Files.count(path)) continue;
    if (Prepared.Entry.Files.count(path))
      throw EPackError("refusing to write " + path + ": the shelf did not write the file there, so it is left");
    foreign.push_back(path);
  }
  for (const std::string& path : foreign) {
    // Cuts the folder and its slash off the front: atlas/notes.txt becomes notes.txt below Temp.
    const fs::path into = Prepared.Temp / PathFromUtf8(path.substr(folder.size() + 1));
    fs::create_directories(into.parent_path());
    fs::rename(OutDir / PathFromUtf8(path), into);
  }
  // The old folder steps aside under a hidden name, because a rename cannot put one folder over
  // another that still has files in it. Whatever an earlier run left under that name is cleared
  // first.
  const fs::path retired = OutDir / (".replaced-" + folder);
  fs::remove_all(retired, ec);
  fs::rename(target, retired);
  fs::rename(Prepared.Temp, target);
  fs::remove_all(retired, ec);  // now nothing but files the shelf wrote
}

}  // namespace

// Replaces the first matching tag only. Throwing when there is none keeps a book from being
// published with a page that lacks the shelf's script.
std::string ShelfBookPage(std::string_view BlockPage) {
  const size_t at = BlockPage.find(kBlockPageScript);
  if (at == std::string_view::npos) throw EPackError("the web reader's page does not load page.js");
  std::string page(BlockPage);
  page.replace(at, kBlockPageScript.size(), kShelfPageScript);
  return page;
}

TShelfReport WriteShelf(const std::vector<fs::path>& Books, const webserve::TWebReader& Reader,
                        std::string_view Worker, const fs::path& OutDir, const TShelfOptions& Options) {
  std::error_code ec;
  // status follows links, so OutDir may itself be a link to a folder.
  const fs::file_status status = fs::status(OutDir, ec);
  if (fs::exists(status) && !fs::is_directory(status))
    throw EPackError("refusing to write into " + Utf8FromPath(OutDir) + ": it is no folder");
  std::optional<TShelfManifest> found = fs::exists(status) ? ManifestOf(OutDir) : std::nullopt;
  // Force does not get past this: a folder with a manifest is written to only with Add. Add in
  // turn does not stand in for Force in a folder that has files but no manifest.
  if (found && !Options.Add)
    throw EPackError("refusing to write into " + Utf8FromPath(OutDir) +
                     ": it holds a shelf already (--add adds books to it)");
  if (!found && fs::exists(status) && !Options.Force && !fs::is_empty(OutDir, ec))
    throw EPackError("refusing to write into " + Utf8FromPath(OutDir) +
                     ": it is not empty (--force writes over what is there)");
  TShelfManifest manifest = found.value_or(TShelfManifest{});

  // Each book's page lies one folder below the shared files, hence the "../" in front of their
  // paths.
  const TReaderFiles reader = ReaderEditionFiles(Reader, "../");
  const std::string bookPage = ShelfBookPage(reader.Page);
  // The books' shared files: the reader's (page.js, ruffle/, movies/) and
  // the worker (no file of the reader's).
  std::map<std::string, const webserve::TWebFile*> shared;
  for (const TReaderFile& file : reader.Files) shared.emplace(file.Path, file.File);
  // The null pointer marks the one file whose bytes come from Worker instead of being inflated
  // from the reader.
  shared.emplace("sw.js", nullptr);
  for (const auto& [path, file] : shared) RefuseLinks(OutDir, path);
  for (const std::string path : {std::string("index.html"), std::string("shelf.json"), std::string(kShelfManifestName)})
    RefuseLinks(OutDir, path);
  fs::create_directories(OutDir);

  // Names the shelf cannot give a book: whatever the folder holds that is
  // no book of the shelf's. A book whose name gives the folder of a book of
  // the shelf replaces that book.
  std::set<std::string> taken;
  // The names are lowered because book folders are looked up in lower case, so a stranger's
  // "Atlas" also blocks "atlas". Folders of the shelf's own books stay out of the set, which is
  // what lets a book replace its earlier self.
  for (const auto& entry : fs::directory_iterator(OutDir)) {
    const std::string name = LowerAsciiText(Utf8FromPath(entry.path().filename()));
    if (!manifest.Books.count(name)) taken.insert(name);
  }

  TShelfReport report;
  std::vector<TPreparedBook> prepared;
  std::set<std::string> claimed;
  for (const fs::path& book : Books) {
    const std::string given = Utf8FromPath(book);
    std::error_code isDir;
    // A path with a slash at its end, such as in/Atlas/, has an empty filename, so the name comes
    // from its parent path.
    const std::string stem = ShelfNameStem(Utf8FromPath(book.filename().empty() ? book.parent_path().filename()
                                                                                  : book.filename()),
                                           fs::is_directory(book, isDir));
    std::set<std::string> avoid = taken;
    avoid.insert(claimed.begin(), claimed.end());
    const std::string folder = UniqueShelfName(stem, avoid);
    // Claimed before the book is tried, so a refused book keeps its name for this run: if
    // atlas.exe fails, a folder Atlas after it still becomes atlas-2.
    claimed.insert(folder);
    // Lies inside OutDir, next to the final folder, so that SwapIn can move it into place with a
    // plain rename.
    const fs::path temp = OutDir / (".adding-" + folder);
    try {
      if (LinkBelow(OutDir, temp.filename())) throw EPackError("refusing to write: " + Utf8FromPath(temp) + " is a link");
      fs::remove_all(temp);  // left by a run that failed: the shelf's own
      fs::create_directory(temp);
      TShelfEntry entry = WriteBookFolder(book, folder, bookPage, reader.Movies, OutDir, temp, Options.CodePage);
      prepared.push_back({given, temp, std::move(entry)});
    } catch (const std::exception& e) {
      fs::remove_all(temp, ec);
      report.Refused.emplace_back(given, e.what());
    }
  }
  // With no book ready, neither shared files nor pages nor manifest are touched, and a shelf
  // already there keeps its bytes.
  if (prepared.empty()) return report;

  // The shared files, each written only when what is there differs.
  std::set<std::string> sharedNow;
  // The shared files go in before any book is swapped in, since a book's page loads ../page.js and
  // the rest as soon as it is in place.
  for (const auto& [path, file] : shared) {
    const std::string bytes = file ? Reader.Inflate(*file) : std::string(Worker);
    const fs::path target = OutDir / PathFromUtf8(path);
    // The shortcut is only for files the manifest lists; others are written anew even if their
    // bytes happen to match.
    if (manifest.Shared.count(path)) {
      const auto there = ReadWholeFile(target);
      if (there && *there == bytes) {
        // Its copies as they were, when they are all still there.
        std::set<std::string> kept = {path};
        for (const std::string& suffix : {std::string(".gz"), std::string(".br")})
          if (manifest.Shared.count(path + suffix)) kept.insert(path + suffix);
        // If the file or a listed copy has gone missing, the file and its copies are all written
        // again.
        const bool whole = std::all_of(kept.begin(), kept.end(), [&](const std::string& k) {
          return fs::is_regular_file(OutDir / PathFromUtf8(k), ec);
        });
        if (whole) {
          sharedNow.insert(kept.begin(), kept.end());
          continue;
        }
      }
    }
    WriteWithCopies(OutDir, path, bytes, "", sharedNow);
  }

  for (TPreparedBook& book : prepared) {
    try {
      // Each book is swapped in and recorded before the next one starts, so a failure later on
      // leaves the manifest right about the books already placed. The swap comes first because it
      // needs the old entry, which the next line overwrites.
      SwapIn(OutDir, book, manifest);
      manifest.Books[book.Entry.Book.Folder] = book.Entry;
      WriteManifest(OutDir, manifest);
      report.Written.emplace_back(book.Given, book.Entry.Book.Folder);
    } catch (const std::exception& e) {
      fs::remove_all(book.Temp, ec);
      report.Refused.emplace_back(book.Given, e.what());
    }
  }
  // The index is written once, after the last swap, so it shows the books that really got their
  // place.
  WriteShelfPages(OutDir, manifest, sharedNow);
  return report;
}

void RemoveFromShelf(const std::string& Folder, const fs::path& OutDir) {
  std::error_code ec;
  if (!fs::is_directory(OutDir, ec)) throw EPackError(Utf8FromPath(OutDir) + " is no folder");
  std::optional<TShelfManifest> manifest = ManifestOf(OutDir);
  if (!manifest) throw EPackError(Utf8FromPath(OutDir) + " holds no shelf written by foliant-pack");
  const auto entry = manifest->Books.find(LowerAsciiText(Folder));
  if (entry == manifest->Books.end()) throw EPackError("the shelf holds no book in a folder " + Folder);
  // A copy, because erasing the entry destroys the list that RemoveWritten needs.
  const std::set<std::string> files = entry->second.Files;
  manifest->Books.erase(entry);
  WriteManifest(OutDir, *manifest);  // first: a book half removed is no book of the shelf's
  RemoveWritten(OutDir, files);
  // The other shared files stay, even when the last book goes. The pages and their copies are
  // taken out so that WriteShelfPages lists only those it writes now and deletes any old copy it
  // does not make again.
  std::set<std::string> shared = manifest->Shared;
  for (const std::string page : {"index.html", "shelf.json"})
    for (const std::string suffix : {"", ".gz", ".br"}) shared.erase(page + suffix);
  WriteShelfPages(OutDir, *manifest, shared);
}

}  // namespace foliant::pack::web
