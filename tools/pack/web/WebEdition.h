#pragma once
// A book's web edition: a folder that a static web server serves as it is.
// The page and Ruffle come from the web reader block; the player's movies
// go under movies/, the book's items under book/ by their own names (so
// that a name in its exact letter case is found without any help), and
// names.json maps each name folded by the player's rules to the file that
// answers it, for the page's service worker (sw.js) to find names as the
// player finds them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Stream.h"
#include "webserve/BookSource.h"
#include "webserve/WebReader.h"

namespace foliant::pack::web {

// A directory entry: its name in the book's code page and the item it names
// (0 for none).
struct TBookEntry {
  std::string Name;
  int32_t Item = 0;
};

// A book's entries, in directory order, and its items by name.
struct TBookToPublish {
  std::vector<TBookEntry> Entries;
  std::unique_ptr<webserve::TBookSource> Items;
};

// A book file, or a book folder as build would pack it: both give the same
// entries and items for the same files.
TBookToPublish OpenBookToPublish(const std::filesystem::path& BookOrDir, unsigned CodePage);

// An item the edition holds: its file below the edition's folder
// ("book/pages/p1.png") and the name (in the book's code page) that reaches
// it, by which it is read.
struct TPlannedItem {
  int32_t Item = 0;
  std::string Path;
  std::string Name;

  bool operator==(const TPlannedItem&) const = default;
};

// Which files an edition holds for the book's entries.
struct TEditionPlan {
  // Each item once, in directory order of its first reachable name.
  std::vector<TPlannedItem> Items;
  // Every name a request can reach, folded (NameFold.h), with its item's file.
  std::map<std::string, std::string> Names;
  // How each character outside ASCII that can be part of those names folds
  // (names::TNameFold::FoldMap).
  std::map<std::string, std::string> Fold;
  // Entries no request can reach and so left out: no item, a name that is no
  // text in the code page or that a browser cannot ask for as it is
  // (names::BrowserCanAsk), no extension the player serves, a name that an
  // earlier entry already holds.
  int32_t LeftOut = 0;
};

// Raises EPackError for a name that cannot be a file of the folder (a
// Windows device name where Windows writes the files; a name that is a file
// and a folder both).
TEditionPlan PlanEdition(const std::vector<TBookEntry>& Entries, unsigned CodePage);

// names.json: {"extensions": [...], "fold": {...}, "movies": {stem: file},
// "names": {key: file}}, keys sorted, no blanks: the worker's lists, which
// it reads instead of keeping rules of its own.
std::string NameTableJson(const TEditionPlan& Plan, const std::map<std::string, std::string>& Movies);

// index.html of the block with the worker named on its script, so that the
// page registers it.
std::string EditionPage(std::string_view BlockPage);

// The web reader's files an edition holds besides the book's: page.js,
// ruffle/ and movies/ by their paths below the edition, and the block's page
// (index.html) apart; the player's movies by their stems, for names.json,
// each path after Up ("" for an edition of its own, "../" for a book of a
// shelf, whose movies lie a folder up).
struct TReaderFile {
  std::string Path;
  const webserve::TWebFile* File = nullptr;
};
struct TReaderFiles {
  std::string Page;
  std::vector<TReaderFile> Files;
  std::map<std::string, std::string> Movies;
};
// Raises EPackError when the block lacks its page or Ruffle.
TReaderFiles ReaderEditionFiles(const webserve::TWebReader& Reader, std::string_view Up);

// Writes the planned item's bytes, read by the name that reaches it; its
// size. Raises EPackError when the book cannot give them.
int64_t WriteItem(const TBookToPublish& Book, const TPlannedItem& Planned, TStream& Out);

struct TEditionSummary {
  int32_t Items = 0;
  int64_t ItemBytes = 0;
  int32_t LeftOut = 0;
  int64_t ReaderBytes = 0;  // the page, the worker, the table, Ruffle and the movies
};

// Writes the edition into OutDir (made when missing). Refuses an OutDir that
// is no folder or, unless Force, holds anything; a name refused by
// PlanEdition; a link or a folder in the way of any file: all before the
// first file is written. Files are created afresh, never written through.
TEditionSummary WriteWebEdition(const TBookToPublish& Book, const webserve::TWebReader& Reader,
                                std::string_view Worker, const std::filesystem::path& OutDir, unsigned CodePage,
                                bool Force);

}  // namespace foliant::pack::web
