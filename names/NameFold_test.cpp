// A name folded for the web edition's table as the player folds it in the
// book's code page, with the characters a browser must be told how to lower.
#include "names/NameFold.h"

#include <gtest/gtest.h>

namespace foliant::names {
namespace {

TEST(NameFold, LowersEachCharacterAsTheCodePageDoes) {
  const struct {
    unsigned codePage;
    const char* name;
    std::optional<std::string> key;
  } cases[] = {
      {1252, "Pics/Pic.PNG", "pics/pic.png"},
      {1252, "\xC3\x89t\xC3\xA9.png", "\xC3\xA9t\xC3\xA9.png"},             // Été
      {1251, "\xD0\x96\xD1\x83\xD0\xBA.png", "\xD0\xB6\xD1\x83\xD0\xBA.png"},  // Жук
      {1252, "\xD0\x96.png", std::nullopt},                                    // no Zhe in 1252
      {932, "\xEF\xBC\xA1.png", "\xEF\xBD\x81.png"},                           // fullwidth A
      {1252, "\xFF.png", std::nullopt},                                        // no UTF-8
  };
  for (const auto& c : cases) {
    TNameFold fold(c.codePage);
    EXPECT_EQ(fold.Key(c.name), c.key) << c.name;
  }
}

// The map tells a reader without the code page how every character that can
// be part of a name folds: the names' own characters and their partners in
// the code page (Ÿ, in 1252 at 9F, pairs with ÿ), nothing outside it.
TEST(NameFold, MapsTheNamesCharactersAndTheirPartnersInTheCodePage) {
  TNameFold fold(1252);
  ASSERT_TRUE(fold.Key("\xC3\x89t\xC3\xA9/A\xC3\xBF.png"));  // Été/Aÿ.png
  EXPECT_EQ(fold.FoldMap(), (std::map<std::string, std::string>{{"\xC3\x89", "\xC3\xA9"},
                                                                {"\xC3\xA9", "\xC3\xA9"},
                                                                {"\xC3\xBF", "\xC3\xBF"},
                                                                {"\xC5\xB8", "\xC3\xBF"}}));
  TNameFold cyrillic(1251);
  ASSERT_TRUE(cyrillic.Key("\xD0\xB6.png"));  // ж
  EXPECT_EQ(cyrillic.FoldMap(),
            (std::map<std::string, std::string>{{"\xD0\x96", "\xD0\xB6"}, {"\xD0\xB6", "\xD0\xB6"}}));
  TNameFold ascii(1252);
  ASSERT_TRUE(ascii.Key("Pics/A.png"));
  EXPECT_TRUE(ascii.FoldMap().empty());
}

}  // namespace
}  // namespace foliant::names
