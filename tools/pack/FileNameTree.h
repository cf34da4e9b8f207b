#pragma once
// The names of the files one command writes below one folder, kept as a
// tree of folders so that adding a name costs the length of its parts,
// however many parts it has and however many names share them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant::pack {

// A name is a file, and every part before a "/" a folder: the tree tells
// when two names would make one path both. Parts are compared as given, so
// the caller folds them the way the names are to be found (by letter case,
// say) before adding them.
class TFileNameTree {
 public:
  enum class TClash {
    SameFile,      // the name was added before
    FileIsFolder,  // a name added before needs a folder where this file goes
    FolderIsFile,  // a folder this name needs is a file added before
  };
  struct TConflict {
    TClash Clash;
    std::string Other;  // the name, as added, that first took the path
  };

  // Adds the file whose folded parts these are, under the name a message
  // shows for it. Nothing when it fits beside the names added so far; else
  // what stands in its way, and the tree is left as it was.
  std::optional<TConflict> Add(const std::vector<std::string>& parts, std::string_view shown);
  // The same for a folded name whose parts are separated by "/".
  std::optional<TConflict> AddSlashed(std::string_view folded, std::string_view shown);
  // Whether these parts name a file already added.
  bool HasFile(const std::vector<std::string>& parts) const;

 private:
  struct TNode {
    uint32_t Shown;  // index in FShown of the name that made the node
    bool File;
  };
  struct TKey {
    uint32_t Parent;
    std::string Part;
    bool operator==(const TKey&) const = default;
  };
  struct TKeyHash {
    size_t operator()(const TKey& key) const noexcept;
  };
  static constexpr uint32_t kRoot = 0;
  // The node of this part under the parent; nothing when there is none.
  std::optional<uint32_t> Child(uint32_t parent, const std::string& part) const;

  std::vector<TNode> FNodes{TNode{0, false}};  // the root: the folder written into
  std::unordered_map<TKey, uint32_t, TKeyHash> FChildren;
  std::vector<std::string> FShown;
};

// A name cut at each "/"; "" gives one empty part.
std::vector<std::string> SlashParts(std::string_view name);

}  // namespace foliant::pack
