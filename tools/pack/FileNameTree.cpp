#include "tools/pack/FileNameTree.h"

#include <functional>

namespace foliant::pack {

size_t TFileNameTree::TKeyHash::operator()(const TKey& key) const noexcept {
  return std::hash<std::string_view>()(key.Part) * 31 + key.Parent;
}

std::optional<uint32_t> TFileNameTree::Child(uint32_t parent, const std::string& part) const {
  // The key is made only to look it up: the part is copied once per lookup,
  // which keeps the cost of a name to the length of its parts.
  const auto found = FChildren.find(TKey{parent, part});
  if (found == FChildren.end()) return std::nullopt;
  return found->second;
}

std::optional<TFileNameTree::TConflict> TFileNameTree::Add(const std::vector<std::string>& parts,
                                                           std::string_view shown) {
  if (parts.empty()) return std::nullopt;
  // Down the folders that already exist: only there can a name clash, as
  // below a folder made now there is nothing yet.
  uint32_t at = kRoot;
  size_t depth = 0;
  for (; depth < parts.size(); ++depth) {
    const std::optional<uint32_t> next = Child(at, parts[depth]);
    if (!next) break;
    const TNode& node = FNodes[*next];
    const bool last = depth + 1 == parts.size();
    if (last) return TConflict{node.File ? TClash::SameFile : TClash::FileIsFolder, FShown[node.Shown]};
    if (node.File) return TConflict{TClash::FolderIsFile, FShown[node.Shown]};
    at = *next;
  }
  const auto shownIndex = static_cast<uint32_t>(FShown.size());
  FShown.emplace_back(shown);
  for (; depth < parts.size(); ++depth) {
    const auto node = static_cast<uint32_t>(FNodes.size());
    FNodes.push_back({shownIndex, depth + 1 == parts.size()});
    FChildren.emplace(TKey{at, parts[depth]}, node);
    at = node;
  }
  return std::nullopt;
}

std::optional<TFileNameTree::TConflict> TFileNameTree::AddSlashed(std::string_view folded, std::string_view shown) {
  return Add(SlashParts(folded), shown);
}

bool TFileNameTree::HasFile(const std::vector<std::string>& parts) const {
  uint32_t at = kRoot;
  for (const std::string& part : parts) {
    const std::optional<uint32_t> next = Child(at, part);
    if (!next) return false;
    at = *next;
  }
  return !parts.empty() && FNodes[at].File;
}

std::vector<std::string> SlashParts(std::string_view name) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = name.find('/', start);
    parts.emplace_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace foliant::pack
