// The folder a book gets on a shelf from its file's name.
#include "tools/pack/web/ShelfNames.h"

#include <gtest/gtest.h>

namespace foliant::pack::web {
namespace {

TEST(ShelfNames, TakesAUrlSafeStemOfTheFilesName) {
  const struct {
    const char* Name;
    bool Folder;
    const char* Stem;
  } cases[] = {
      {"My Book (2nd).exe", false, "my-book-2nd"},
      {"my.book.v2", true, "my-book-v2"},        // a folder keeps its dots as words
      {"My.Book.EXE", false, "my-book"},
      {"--Atlas__", false, "atlas"},
      {"\xC3\x89t\xC3\xA9 2024.exe", false, "t-2024"},  // only ASCII letters and digits are kept
      {"\xC3\x89\xC3\xA9.exe", false, "book"},          // nothing left
      {".exe", false, "exe"},                           // a dot at the start begins no extension
      {"%2e%2e.exe", false, "2e-2e"},
      {"index.html", false, "index"},
      {"index.html", true, "index-html"},
      {"A123456789012345678901234567890123456789012345678901234567890.exe", false,
       "a12345678901234567890123456789012345678901234567"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bc.exe", false,
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},  // no "-" left at the end
  };
  for (const auto& c : cases) EXPECT_EQ(ShelfNameStem(c.Name, c.Folder), c.Stem) << c.Name;
}

TEST(ShelfNames, GivesAFreeNameWhenTheStemIsReservedOrTaken) {
  const struct {
    const char* Stem;
    std::set<std::string> Taken;
    const char* Name;
  } cases[] = {
      {"atlas", {}, "atlas"},
      {"atlas", {"atlas"}, "atlas-2"},
      {"atlas", {"atlas", "atlas-2"}, "atlas-3"},
      {"ruffle", {}, "ruffle-2"},
      {"movies", {"movies-2"}, "movies-3"},
      {"icons", {}, "icons-2"},
      {"con", {}, "con-2"},
      {"lpt1", {}, "lpt1-2"},
      {"lpt10", {}, "lpt10"},
  };
  for (const auto& c : cases) EXPECT_EQ(UniqueShelfName(c.Stem, c.Taken), c.Name) << c.Stem;
}

}  // namespace
}  // namespace foliant::pack::web
