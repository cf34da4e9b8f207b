#pragma once
// A resource section as a tree of type, name and language, read from its
// bytes and written back in the layout the loader expects: each directory
// with its named entries first, then its id entries, each group in order.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace foliant::pack::resources {

constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeGroupIcon = 14;
constexpr uint16_t kTypeVersion = 16;

// A resource directory's entry: a name (UTF-16) or a number.
struct TResourceKey {
  bool Named = false;
  std::u16string Name;
  uint16_t Id = 0;

  static TResourceKey FromId(uint16_t id) { return {false, {}, id}; }
  static TResourceKey FromName(std::u16string name) { return {true, std::move(name), 0}; }
  // Named keys first, by their text; then ids, by number.
  bool operator<(const TResourceKey& other) const;
  bool operator==(const TResourceKey& other) const { return !(*this < other) && !(other < *this); }
};

struct TResourceData {
  std::string Bytes;
  uint32_t CodePage = 0;

  bool operator==(const TResourceData& other) const { return Bytes == other.Bytes && CodePage == other.CodePage; }
};

using TLanguages = std::map<TResourceKey, TResourceData>;
using TNames = std::map<TResourceKey, TLanguages>;
using TResourceTree = std::map<TResourceKey, TNames>;

// sectionRva: where the bytes lie in memory; a data entry names its data
// by its address there. Raises EResourceError for a tree that is damaged,
// not three levels deep, or whose data lies outside the section; that
// reaches a directory twice (shared by two entries, or looping); or whose
// entries, names or data add up to more than the section could hold.
TResourceTree ReadResourceTree(std::string_view section, uint32_t sectionRva);

// The section's bytes for a section at sectionRva. Raises when the tree
// would pass 4 GiB.
std::string WriteResourceTree(const TResourceTree& tree, uint32_t sectionRva);

}  // namespace foliant::pack::resources
