#include "webserve/NameTable.h"

#include <unordered_set>

#include "base/IntegerText.h"
#include "names/ItemKey.h"
#include "payload/ItemDirectory.h"

namespace foliant::webserve {

namespace {

// The directory is parsed a slice at a time, each slice ending after a line
// feed, so that a directory of millions of lines never becomes a list of
// millions of entries at once. A line never spans two slices.
constexpr size_t kSlice = 1 << 20;

}  // namespace

TNameTable::TNameTable(std::string_view DirectoryText, unsigned CodePage) : FCodePage(CodePage) {
  DirectoryText = DirectoryText.substr(0, DirectoryText.find('\0'));
  // A name seen before, byte for byte, is skipped before its key (a code page
  // conversion) is worked out: a directory repeating one line is cheap.
  std::unordered_set<std::string_view> seen;
  while (!DirectoryText.empty()) {
    size_t end = DirectoryText.find('\n', std::min(kSlice, DirectoryText.size()) - 1);
    end = end == std::string_view::npos ? DirectoryText.size() : end + 1;
    for (const payload::TDirectoryEntry& entry : payload::ParseDirectory(DirectoryText.substr(0, end)))
      if (seen.insert(entry.Name).second) Add(entry.Name, IntegerTextOr(entry.IndexText, 0));
    DirectoryText.remove_prefix(end);
  }
}

std::string TNameTable::KeyOf(std::string_view Name) const { return names::ItemKey(Name, FCodePage); }

void TNameTable::Add(std::string_view Name, int32_t Index) { FIndex.emplace(KeyOf(Name), Index); }

int32_t TNameTable::Find(std::string_view Name) const {
  const auto found = FIndex.find(KeyOf(Name));
  return found == FIndex.end() ? 0 : found->second;
}

}  // namespace foliant::webserve
