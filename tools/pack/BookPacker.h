#pragma once
// What the building tool does, apart from reading its command line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "payload/ExeExtReader.h"
#include "payload/PayloadDigest.h"

namespace foliant {
class TReadOnlyFile;
}

namespace foliant::pack {

// A refusal of the building tool, with the text it prints.
class EPackError : public Exception {
 public:
  using Exception::Exception;
};

constexpr unsigned kDefaultCodePage = 1252;

// What --codepage says of a code page that is no system's ANSI code page
// (IsAnsiCodePage), in every command.
inline constexpr char kAnsiCodePageNeeded[] =
    "--codepage needs the ANSI code page of a Windows system: 874, 932, 936, 949, 950, 1250 to 1258 or 65001";

struct TBuildOptions {
  std::filesystem::path Player;
  std::filesystem::path Output;
  std::filesystem::path SourceDir;
  bool WithDigest = true;
  unsigned CodePage = kDefaultCodePage;
  // The web reader block, written between the player and the payload;
  // empty for a book without one.
  std::string_view WebReader;
  // The book's own icon (an .ico file) and version texts (UTF-8), written
  // into the player's resources (BookVersionTexts.h). The book names itself
  // even with none of them, where the player has resources to rewrite.
  std::optional<std::filesystem::path> Icon;
  std::optional<std::string> Version, Company, Copyright, Description;
  // Told, as the book's files are copied, how many of their bytes are done of
  // how many in all; answering false stops the build (EBuildCancelled), and
  // nothing is left at the output or beside it. Called on the building
  // thread.
  std::function<bool(int64_t Done, int64_t Total)> Progress;
};

// The build stopped because Progress asked it to.
class EBuildCancelled : public EPackError {
 public:
  EBuildCancelled() : EPackError("the book was not made: the build was cancelled") {}
};

struct TBuildSummary {
  int32_t Items = 0;       // the book's files, as list counts them (the directory not counted)
  int64_t FileBytes = 0;   // the whole book
  int64_t WebReaderBytes = 0;
  std::optional<payload::TDigest> Digest;
  std::vector<std::string> Warnings;  // what the book was made with that its author should know
};

// A file of the book's folder, as it will be named in the directory.
struct TSourceFile {
  std::filesystem::path Path;
  std::string Utf8Name;    // relative path with "/" separators
  std::string NarrowName;  // the same in the book's code page
  int64_t Size = 0;
};

// Every file under dir, book.swf and ExeConfig.xml first, the rest in
// name order. Links are followed: a file is named by the link's path inside
// dir, not its target's. Refuses names the directory cannot carry or the
// player cannot look up, links that lead to nothing and links back into a
// folder they lie in.
// The folder's own icon, book.ico at its top (any letter case), is the
// book's icon and none of its items.
std::vector<TSourceFile> CollectSourceFiles(const std::filesystem::path& dir, unsigned codePage);

// The folder's book.ico (any letter case); none when it has none.
std::optional<std::filesystem::path> FolderIcon(const std::filesystem::path& dir);

// The bytes of the player without any payload or web reader it may already
// carry.
int64_t PlayerImageSize(const TReadOnlyFile& player);

// The icon sizes and version texts the book's player carries (none for a
// file that cannot be read or whose player is no Windows program).
struct TBookResources {
  std::vector<std::string> IconSizes;  // "16x16", ...
  std::optional<std::string> FileVersion, ProductVersion;
  std::vector<std::pair<std::string, std::string>> VersionTexts;  // name, value (UTF-8)
  std::optional<std::string> Damage;  // why the resources could not be read
};
TBookResources ReadBookResources(const std::filesystem::path& book);

TBuildSummary BuildBook(const TBuildOptions& options);

// A directory entry as list shows it; its texts live only while it is
// being visited.
struct TListedEntry {
  std::string_view IndexText;
  std::optional<int32_t> Index;  // when it names an item
  int32_t Size = 0;
  std::string_view Name;         // in the book's code page
};

// Visits every directory entry in directory order as the directory is read:
// only the entry at hand is held, whatever the size of the directory.
void ListBook(const std::filesystem::path& book, const std::function<void(const TListedEntry&)>& visit);

// A book's payload, checked: a missing file, a file that is no book and a
// damaged book raise EPackError in plain words, the reader's message after.
payload::TExeExtReader OpenBookPayload(const std::filesystem::path& book);

// The bytes of the book's first item of this name (in the book's code
// page), names compared as the player compares them; none when the book
// has no such item. Raises when the file is no book.
std::optional<std::string> ReadBookItem(const std::filesystem::path& book, std::string_view name, unsigned codePage);

// Raises the reader's own message when the book does not check out.
void VerifyBook(const std::filesystem::path& book);

// A directory name made safe to write below a folder: relative, "/"
// separated, without "." or ".." parts. Nothing when it is not.
std::optional<std::string> SafeRelativeName(const std::string& name);

}  // namespace foliant::pack
