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
      {"\xC3\x89t\xC3\xA9 2024.exe", false, "ete-2024"},       // Été: accents dropped
      {"\xC3\x9C" "ber alles", true, "uber-alles"},              // Über
      {"Stra\xC3\x9F" "e \xC3\x86sop \xC5\x92uvres.exe", false, "strasse-aesop-oeuvres"},  // ß, Æ, Œ
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xC4\x8C" "esk\xC3\xBD.exe", false, "lodz-cesky"},  // Łódź Český
      {"2 \xC3\x97 3 \xC3\xB7 4.exe", false, "2-3-4"},            // × and ÷ are no letters
      {"\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.exe", false, "book"},  // Книга: nothing left
      {"\xC3 broken \xFF.exe", false, "broken"},                   // no UTF-8: ASCII only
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

TEST(ShelfNames, FoldsTextToAsciiWhereItHasALetterForIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xC3\x9C" "ber Alles", "uber alles"},
      {"Stra\xC3\x9F" "e & \xC5\x92uvres", "strasse & oeuvres"},
      {"\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 1", "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 1"},  // kept as it is
      {"No \xFF UTF-8", "no \xFF utf-8"},  // ASCII lowered, other bytes kept
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldedToAscii(text), folded) << text;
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
