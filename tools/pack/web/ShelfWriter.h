#pragma once
// A shelf of books on the web: one Ruffle and one set of the player's movies
// for all of its books, a folder per book, index.html and shelf.json at its
// root, and the manifest of every file foliant-pack wrote there
// (ShelfManifest.h), by which books are added, replaced and removed.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webserve/WebReader.h"

namespace foliant::pack::web {

struct TShelfOptions {
  unsigned CodePage = 0;
  // Adds to a shelf already there (or begins one); without it the folder
  // must hold no shelf, and nothing at all unless Force.
  bool Add = false;
  bool Force = false;
};

struct TShelfReport {
  // Each book written: its file as given and its folder on the shelf.
  std::vector<std::pair<std::string, std::string>> Written;
  // Each book refused: its file as given and why. The others are written.
  std::vector<std::pair<std::string, std::string>> Refused;
};

// Writes each book into a folder of its own (ShelfNames.h: unique among
// whatever the folder holds but the shelf's books, and the books before it
// in Books; a book whose name gives the folder of a book of the shelf
// replaces that book), then the shared files, index.html, shelf.json and the manifest, each
// file with its compressed copies (Precompress.h). Each book is written
// into a hidden folder first and renamed into place whole, so that a book
// that fails leaves the shelf as it was. Raises EPackError, before anything
// is written, for a folder that cannot take the shelf (no folder, a shelf
// where none is wanted, files unless forced, a damaged manifest) or a link
// on the way to any file.
TShelfReport WriteShelf(const std::vector<std::filesystem::path>& Books, const webserve::TWebReader& Reader,
                        std::string_view Worker, const std::filesystem::path& OutDir, const TShelfOptions& Options);

// A book's index.html on a shelf: the block's page with the script, the
// worker and Ruffle a folder up.
std::string ShelfBookPage(std::string_view BlockPage);

// Deletes the files the manifest lists for the book in that folder (any
// ASCII letter case of its name), the folders that leaves empty, and
// writes the index again. Raises EPackError for a folder that holds no
// shelf or no such book.
void RemoveFromShelf(const std::string& Folder, const std::filesystem::path& OutDir);

}  // namespace foliant::pack::web
