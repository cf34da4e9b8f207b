#include "tools/pack/BookExtract.h"

#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Utf8Path.h"
#include "names/ItemKey.h"
#include "payload/ExeExtReader.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileNameTree.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/PrintableText.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// A name from the book as a message shows it.
std::string Shown(std::string_view name, unsigned codePage) {
  return "\"" + PrintableText(CodePageToUtf8(name, codePage).value_or(std::string(name))) + "\"";
}

// The name's parts, each folded as the player compares names. "/" is never
// part of a character in a code page a player's names are in, so the parts
// fold alone as they would in the whole name.
std::vector<std::string> FoldedParts(std::string_view name, unsigned codePage) {
  std::vector<std::string> parts = SlashParts(name);
  for (std::string& part : parts) part = names::ItemKey(part, codePage);
  return parts;
}

}  // namespace

int ExtractItems(const fs::path& book, const fs::path& dir, unsigned codePage) {
  // The book is found (ListBook raises before the first entry when it is
  // not) before the folder is looked at.
  bool dirChecked = false;
  const auto checkDir = [&] {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status))
      throw EPackError("refusing to extract into " + Utf8FromPath(dir) + ": it is no folder");
    dirChecked = true;
  };

  // Every name is checked before the first file is written: on its own,
  // against the other names and against what is on disk. Entries are taken
  // as the directory is read: only the names written are kept.
  std::vector<std::pair<int32_t, fs::path>> targets;
  TFileNameTree names;
  ListBook(book, [&](const TListedEntry& entry) {
    if (!dirChecked) checkDir();
    if (!entry.Index) return;
    const auto refusal = [&](const std::string& why) {
      return EPackError("refusing to write the item named " + Shown(entry.Name, codePage) + ": " + why);
    };
    // A name in more folders than any name written is no other's twin, and
    // its parts are never kept: refused before they are folded.
    if (const auto deep = DepthProblem(entry.Name)) throw refusal(*deep);
    // Only the first of several lines with one name is reachable: the
    // player compares them as the code page's rules have it.
    const std::vector<std::string> folded = FoldedParts(entry.Name, codePage);
    if (names.HasFile(folded)) return;

    const auto utf8 = CodePageToUtf8(entry.Name, codePage);
    const auto safe = utf8 ? SafeRelativeName(*utf8) : std::nullopt;
    if (!safe) throw refusal("it is no plain relative path");
    if (kWindowsFileNames) {
      if (const auto problem = WindowsNameProblem(*safe)) throw refusal(PrintableText(*problem));
    }
    // A name is a file, and every part before a "/" a folder: one name may
    // not be both.
    if (const auto clash = names.Add(folded, *safe)) {
      if (clash->Clash == TFileNameTree::TClash::FileIsFolder)
        throw refusal("the item named \"" + PrintableText(clash->Other) + "\" needs a folder of that name");
      throw refusal("it needs a folder where the item named \"" + PrintableText(clash->Other) + "\" goes");
    }

    const fs::path relative = PathFromUtf8(*safe);
    if (const auto tooLong = LengthProblem(dir, relative)) throw refusal(PrintableText(*tooLong));
    // Writing through a link that is already there would put the file
    // wherever the link points.
    if (const auto link = LinkBelow(dir, relative))
      throw refusal(Utf8FromPath(*link) + " is a link, which extract never follows");
    if (const auto obstacle = ObstacleBelow(dir, relative)) throw refusal(*obstacle);
    targets.emplace_back(*entry.Index, dir / relative);
  });
  if (!dirChecked) checkDir();

  const payload::TExeExtReader reader = OpenBookPayload(book);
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
