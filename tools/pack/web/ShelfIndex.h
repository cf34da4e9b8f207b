#pragma once
// The shelf's own pages: index.html, the list a reader opens, and
// shelf.json, the same list for other tools.

#include <cstdint>
#include <string>
#include <vector>

namespace foliant::pack::web {

struct TShelfBook {
  std::string Folder;   // the book's folder on the shelf
  std::string Caption;  // UTF-8
  int64_t Size = 0;     // bytes of the book's items
  std::string Icon;     // the icon's file below the shelf ("my-book/icon.png"), or empty
  std::string Digest;   // SHA-256 of the book's name table and items, hexadecimal

  bool operator==(const TShelfBook&) const = default;
};

// The order both lists give: by caption without regard to letter case or
// the accents of Latin letters (FoldedToAscii), then by folder.
std::vector<TShelfBook> ShelfOrder(std::vector<TShelfBook> books);

// "2.4 MB", "980 KB", "512 bytes": decimal units, one decimal under 10.
std::string SizeText(int64_t bytes);

// Static HTML: every book with its icon, caption and size, linked to its
// folder; an inline script (which the page needs not) filters the list as
// the reader types.
std::string ShelfIndexHtml(const std::vector<TShelfBook>& books);

// {"books":[{"caption":...,"digest":...,"folder":...,"icon":...,"size":...}]}
std::string ShelfJson(const std::vector<TShelfBook>& books);

}  // namespace foliant::pack::web
