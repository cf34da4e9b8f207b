#pragma once
// The names of a book's directory in a hash table, so that a request costs
// the same whatever the directory's size. Names are compared as the player
// compares them in the book's code page (names/ItemKey.h). The first entry of a name
// wins, as in the player's pass over the directory.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace foliant::webserve {

class TNameTable {
 public:
  TNameTable() = default;
  TNameTable(std::string_view DirectoryText, unsigned CodePage);

  // Adds a name unless one comparing equal is already there.
  void Add(std::string_view Name, int32_t Index);
  // The entry's index (0 for an entry whose index text is no number, as the
  // player reads it); 0 when no entry names it.
  int32_t Find(std::string_view Name) const;

 private:
  std::string KeyOf(std::string_view Name) const;
  unsigned FCodePage = 0;
  std::unordered_map<std::string, int32_t> FIndex;
};

}  // namespace foliant::webserve
