#pragma once
// What foliant-pack wrote on a shelf, kept beside it (.foliant-shelf), so
// that adding, replacing and removing books deletes only files the tool
// wrote and the index is written again without the books at hand.
//
// Text, one record a line, fields separated by tabs, each field with "%",
// tab, CR and LF percent-escaped:
//   foliant-shelf 1
//   shared <path>
//   book <folder> <caption> <size> <digest> <icon>
//   file <folder> <path>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "tools/pack/web/ShelfIndex.h"

namespace foliant::pack::web {

inline constexpr std::string_view kShelfManifestName = ".foliant-shelf";

struct TShelfEntry {
  TShelfBook Book;
  std::set<std::string> Files;  // below the shelf, "/"-separated, compressed copies included

  bool operator==(const TShelfEntry&) const = default;
};

struct TShelfManifest {
  // Ruffle, the movies, the page's script, the worker, the index and
  // shelf.json, with their compressed copies.
  std::set<std::string> Shared;
  std::map<std::string, TShelfEntry> Books;  // by folder

  bool operator==(const TShelfManifest&) const = default;
};

std::string WriteShelfManifest(const TShelfManifest& manifest);

// Nothing for text that is no manifest of this kind, or that names a file
// outside the shelf (an absolute path, a "." or ".." part) or a book's file
// outside its folder: such a manifest is never acted on.
std::optional<TShelfManifest> ReadShelfManifest(std::string_view text);

}  // namespace foliant::pack::web
