#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/CodePage.h"
#include "base/IntegerText.h"
#include "base/ReadOnlyFile.h"
#include "base/Utf8Path.h"
#include "payload/BookDamage.h"
#include "names/ItemKey.h"
#include "payload/ExeExtReader.h"
#include "payload/ItemDirectory.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/PrintableText.h"
#include "tools/pack/resources/BookResources.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

}  // namespace

// The reader raises for a damaged book; a missing or locked file gives it
// no items, which for the tool is a failure of its own. The path goes to the
// reader as it is, so that a name of any characters opens on every system.
payload::TExeExtReader OpenBookPayload(const fs::path& book) {
  std::error_code ec;
  const std::string name = Utf8FromPath(book);
  if (!fs::is_regular_file(book, ec))
    throw EPackError("cannot find the book " + name + ": check its name and folder");
  std::optional<payload::TExeExtReader> reader;
  try {
    reader.emplace(book);
  } catch (const EPackError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw EPackError(payload::DamagedBookText(name, e));
  }
  if (reader->Count() == 0)
    throw EPackError("the book " + name + " holds no items: it is a player without a book, or it could not be read");
  return std::move(*reader);
}

namespace {

// Takes an item's bytes and keeps none of them.
class TDiscardStream : public TStream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override { return count; }
  int64_t Seek(int64_t, SeekOrigin) override { return 0; }
  int64_t Size() const override { return 0; }
  void SetSize(int64_t) override {}
};

// Cuts the directory into lines as its bytes arrive, by the directory's
// rules (payload/ItemDirectory.h): CR and LF end lines, a NUL ends the text.
// Empty lines name nothing, so a CR LF pair may count as two line ends. Only
// a line that spans two pieces is copied.
class TDirectoryLines : public TStream {
 public:
  explicit TDirectoryLines(std::function<void(std::string_view)> line) : FLine(std::move(line)) {}

  size_t Write(const void* buffer, size_t count) override {
    std::string_view rest(static_cast<const char*>(buffer), count);
    while (!FEnded && !rest.empty()) {
      const size_t end = rest.find_first_of(std::string_view("\r\n\0", 3));
      if (end == std::string_view::npos) {
        FPending.append(rest);
        break;
      }
      if (FPending.empty()) {
        FLine(rest.substr(0, end));
      } else {
        FPending.append(rest.substr(0, end));
        FLine(FPending);
        FPending.clear();
      }
      FEnded = rest[end] == '\0';
      rest.remove_prefix(end + 1);
    }
    return count;
  }
  // The last line, when the text does not end with a line end.
  void Finish() {
    if (!FEnded && !FPending.empty()) FLine(FPending);
    FPending.clear();
    FEnded = true;
  }

  size_t Read(void*, size_t) override { return 0; }
  int64_t Seek(int64_t, SeekOrigin) override { return 0; }
  int64_t Size() const override { return 0; }
  void SetSize(int64_t) override {}

 private:
  std::function<void(std::string_view)> FLine;
  std::string FPending;
  bool FEnded = false;
};

// Calls visit for every directory entry, in directory order, reading the
// directory in pieces.
void ForEachEntry(const payload::TExeExtReader& reader,
                  const std::function<void(const payload::TDirectoryEntry&)>& visit) {
  TDirectoryLines lines([&](std::string_view line) {
    for (const payload::TDirectoryEntry& entry : payload::ParseDirectory(line)) visit(entry);
  });
  reader.ReadItem(0, lines);
  lines.Finish();
}

// A name from the book as a message shows it.
std::string Shown(std::string_view name, unsigned codePage) {
  return "\"" + PrintableText(CodePageToUtf8(name, codePage).value_or(std::string(name))) + "\"";
}

}  // namespace

void ListBook(const fs::path& book, const std::function<void(const TListedEntry&)>& visit) {
  const payload::TExeExtReader reader = OpenBookPayload(book);
  ForEachEntry(reader, [&](const payload::TDirectoryEntry& entry) {
    TListedEntry item;
    item.Name = entry.Name;
    item.IndexText = entry.IndexText;
    const int32_t index = IntegerTextOr(entry.IndexText, 0);
    if (index > 0 && index < reader.Count()) {
      item.Index = index;
      item.Size = reader.Sizes()[static_cast<size_t>(index)];
    }
    visit(item);
  });
}

TBookResources ReadBookResources(const fs::path& book) {
  TBookResources found;
  std::error_code ec;
  // What is no book is left to the reader to say.
  const auto file = fs::is_regular_file(book, ec) ? TReadOnlyFile::OpenPath(book) : nullptr;
  if (!file) return found;
  // Only the player part's headers and resources are read, where they lie:
  // the player part, like the payload, can be large.
  resources::TResourceSummary summary;
  try {
    const int64_t imageSize = PlayerImageSize(*file);
    summary = resources::ReadResourceSummary(
        [&](uint64_t offset, void* buffer, size_t count) -> size_t {
          if (offset >= static_cast<uint64_t>(imageSize)) return 0;
          const auto within = static_cast<size_t>(std::min<uint64_t>(count, imageSize - offset));
          return file->ReadAt(static_cast<int64_t>(offset), buffer, within);
        },
        static_cast<uint64_t>(imageSize));
  } catch (const resources::EResourceError& e) {
    found.Damage = e.what();
    return found;
  } catch (const EPackError& e) {
    found.Damage = e.what();
    return found;
  }
  found.IconSizes = summary.IconSizes;
  if (summary.Version) {
    found.FileVersion = resources::VersionNumberText(summary.Version->FileVersion);
    found.ProductVersion = resources::VersionNumberText(summary.Version->ProductVersion);
    found.VersionTexts = summary.Version->Strings;
  }
  return found;
}

std::optional<std::string> ReadBookItem(const fs::path& book, std::string_view name, unsigned codePage) {
  const payload::TExeExtReader reader = OpenBookPayload(book);
  const std::string key = names::ItemKey(name, codePage);
  std::optional<int32_t> found;
  ForEachEntry(reader, [&](const payload::TDirectoryEntry& entry) {
    const int32_t index = IntegerTextOr(entry.IndexText, 0);
    if (!found && index > 0 && index < reader.Count() && names::ItemKey(entry.Name, codePage) == key) found = index;
  });
  if (!found) return std::nullopt;
  return reader.ReadItemString(*found);
}

void VerifyBook(const fs::path& book) {
  const payload::TExeExtReader reader = OpenBookPayload(book);
  // Reading every item also proves that the size table fits the file. The
  // bytes pass through in pieces: no item is held whole.
  TDiscardStream sink;
  for (int32_t i = 0; i < reader.Count(); ++i) reader.ReadItem(i, sink);
}

std::optional<std::string> SafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos)
    return std::nullopt;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = end + 1;
  }
  return name;
}

}  // namespace foliant::pack
