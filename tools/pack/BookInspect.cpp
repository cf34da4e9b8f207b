#include <set>

#include "base/IntegerText.h"
#include "payload/ExeExtReader.h"
#include "payload/ItemDirectory.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CodePage.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/Paths.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// The reader raises for a damaged book; a missing or locked file gives it
// no items, which for the tool is a failure of its own.
payload::TExeExtReader OpenBook(const fs::path& book) {
  std::error_code ec;
  if (!fs::is_regular_file(book, ec)) throw EPackError("cannot find the book " + Utf8FromPath(book));
  payload::TExeExtReader reader(Utf8FromPath(book));
  if (reader.Count() == 0) throw EPackError("the book " + Utf8FromPath(book) + " holds no items");
  return reader;
}

}  // namespace

std::vector<TListedEntry> ListBook(const fs::path& book) {
  const payload::TExeExtReader reader = OpenBook(book);
  const std::string directory = reader.ReadItemString(0);
  std::vector<TListedEntry> listed;
  for (const payload::TDirectoryEntry& entry : payload::ParseDirectory(directory)) {
    TListedEntry item;
    item.Name = std::string(entry.Name);
    item.IndexText = std::string(entry.IndexText);
    const int32_t index = IntegerTextOr(entry.IndexText, 0);
    if (index > 0 && index < reader.Count()) {
      item.Index = index;
      item.Size = reader.Sizes()[static_cast<size_t>(index)];
    }
    listed.push_back(std::move(item));
  }
  return listed;
}

void VerifyBook(const fs::path& book) {
  const payload::TExeExtReader reader = OpenBook(book);
  // Reading every item also proves that the size table fits the file.
  for (int32_t i = 0; i < reader.Count(); ++i) {
    TMemoryStream sink;
    reader.ReadItem(i, sink);
  }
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

int ExtractBook(const fs::path& book, const fs::path& dir, unsigned codePage) {
  const payload::TExeExtReader reader = OpenBook(book);
  const std::string directory = reader.ReadItemString(0);
  // Every name is checked before the first file is written.
  std::vector<std::pair<int32_t, fs::path>> targets;
  std::set<std::string> seen;
  for (const payload::TDirectoryEntry& entry : payload::ParseDirectory(directory)) {
    const int32_t index = IntegerTextOr(entry.IndexText, 0);
    if (index <= 0 || index >= reader.Count()) continue;
    // Only the first of several lines with one name is reachable: the
    // player compares them as the code page's rules have it.
    const std::string name(entry.Name);
    if (!seen.insert(LetterCaseKey(name, codePage).value_or(name)).second) continue;

    const auto utf8 = CodePageToUtf8(name, codePage);
    const auto safe = utf8 ? SafeRelativeName(*utf8) : std::nullopt;
    if (!safe) throw EPackError("refusing to write the item named \"" + name + "\": it is no plain relative path");
    if (kWindowsFileNames) {
      if (const auto problem = WindowsNameProblem(*safe))
        throw EPackError("refusing to write the item named \"" + *safe + "\": " + *problem);
    }
    const fs::path relative = PathFromUtf8(*safe);
    // Writing through a link that is already there would put the file
    // wherever the link points.
    if (const auto link = LinkBelow(dir, relative))
      throw EPackError("refusing to write the item named \"" + *safe + "\": " + Utf8FromPath(*link) +
                       " is a link, which extract never follows");
    targets.emplace_back(index, dir / relative);
  }
  int count = 0;
  for (const auto& [index, target] : targets) {
    fs::create_directories(target.parent_path());
    TReplacingFile out(target);
    reader.ReadItem(index, out.Stream());
    out.Commit();
    ++count;
  }
  return count;
}

}  // namespace foliant::pack
