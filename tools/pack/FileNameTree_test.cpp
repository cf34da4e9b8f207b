// Names that would make one path a file and a folder both, found however
// deep the names go.
#include "tools/pack/FileNameTree.h"

#include <gtest/gtest.h>

namespace foliant::pack {
namespace {

using TClash = TFileNameTree::TClash;

std::string Deep(size_t parts, std::string_view leaf) {
  std::string name;
  for (size_t i = 0; i < parts; ++i) name += "a/";
  return name + std::string(leaf);
}

// Each name is added in turn; all but the last fit, and the last fits or
// clashes with the name given.
TEST(FileNameTree, FindsTheFirstNameThatTookThePath) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::optional<TClash> clash;
    std::string other;
  } cases[] = {
      {"names that only look alike", {"x.txt", "x/y.txt", "x/z/w.txt", "xy/a", "x/z/v"}, std::nullopt, ""},
      {"a file, then a folder of its name", {"x", "x/y.txt"}, TClash::FolderIsFile, "x"},
      {"a folder, then a file of its name", {"x/y.txt", "x"}, TClash::FileIsFolder, "x/y.txt"},
      {"the first name that wanted the folder", {"a/b/c", "a/b/d", "a/b"}, TClash::FileIsFolder, "a/b/c"},
      {"deeper than a file", {"p/q", "p/r", "p/q/s/t"}, TClash::FolderIsFile, "p/q"},
      {"the same name again", {"a/b", "a/c", "a/b"}, TClash::SameFile, "a/b"},
      {"a folder below a file thousands of parts deep", {Deep(20000, "f"), Deep(20000, "f/g")},
       TClash::FolderIsFile, Deep(20000, "f")},
      {"a file where a folder thousands of parts deep goes", {Deep(20000, "f"), Deep(1000, "a")},
       TClash::FileIsFolder, Deep(20000, "f")},
      {"names beside a deep one", {Deep(20000, "f"), Deep(20000, "g"), Deep(19999, "b")}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    TFileNameTree tree;
    for (size_t i = 0; i + 1 < c.names.size(); ++i)
      ASSERT_EQ(tree.AddSlashed(c.names[i], "shown " + c.names[i]), std::nullopt) << c.what << ": " << i;
    const auto conflict = tree.AddSlashed(c.names.back(), "shown last");
    ASSERT_EQ(conflict.has_value(), c.clash.has_value()) << c.what;
    if (!conflict) continue;
    EXPECT_EQ(conflict->Clash, *c.clash) << c.what;
    EXPECT_EQ(conflict->Other, "shown " + c.other) << c.what;
  }
}

// A name that clashes leaves no folder behind: a file may still take the
// place of a folder it wanted.
TEST(FileNameTree, AClashAddsNothing) {
  TFileNameTree tree;
  ASSERT_EQ(tree.AddSlashed("a/b", "a/b"), std::nullopt);
  ASSERT_TRUE(tree.AddSlashed("a/b/c/d", "a/b/c/d"));
  EXPECT_FALSE(tree.HasFile(SlashParts("a/b/c/d")));
  EXPECT_TRUE(tree.HasFile(SlashParts("a/b")));
  EXPECT_FALSE(tree.HasFile(SlashParts("a"))) << "a folder is no file";
  EXPECT_FALSE(tree.HasFile(SlashParts("c")));
}

}  // namespace
}  // namespace foliant::pack
