/*
 * Pins down the directory syntax through tables of short texts. Lookups go through one helper with
 * a fixed comparison function, and a separate test looks at the parsed entries themselves.
 */
#include "payload/ItemDirectory.h"

#include <gtest/gtest.h>

#include "base/NarrowText.h"

namespace foliant::payload {
namespace {

// The comparison is AnsiSameText, so these cases do not cover the item keys that the lookup in a
// book uses.
int32_t Lookup(std::string_view text, std::string_view name) { return LookupItemIndex(text, name, AnsiSameText); }

TEST(ItemDirectory, LooksNamesUpAsTheEntriesSpellThem) {
  struct Case {
    const char* what;
    std::string_view text;
    const char* name;
    int32_t index;
  };
  // Index 0 stands for every kind of miss. For "a=b=3" the name is "a" and the index text "b=3",
  // which is no number, so the answer is 0. The texts with a NUL carry explicit lengths, such as 3
  // + 1 + 3 = 7, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"exact name", "book.swf=3", "book.swf", 3},
      {"other letter case", "book.swf=3", "BOOK.SWF", 3},
      {"code page letters", "\xC4pfel.jpg=4", "\xE4PFEL.JPG", 4},
      {"name with a trailing blank", "book.swf=3", "book.swf ", 0},
      {"blank before the equals sign", "book.swf =3", "book.swf", 0},
      {"  ...belongs to the name", "book.swf =3", "book.swf ", 3},
      {"blank after the equals sign", "book.swf= 3", "book.swf", 3},
      {"blank after the number", "book.swf=3 ", "book.swf", 0},
      {"index 0", "book.swf=0", "book.swf", 0},
      {"empty index", "book.swf=", "book.swf", 0},
      {"index not a number", "book.swf=three", "book.swf", 0},
      {"hexadecimal index", "book.swf=$A", "book.swf", 10},
      {"second equals sign", "a=b=3", "a", 0},
      {"  ...belongs to the index", "a=b=3", "a=b", 0},
      {"first line wins", "a=2\r\na=3", "a", 2},
      {"first line wins though invalid", "a=x\r\na=3", "a", 0},
      {"line without equals sign", "a\r\na=5", "a", 5},
      {"CR LF lines", "a=1\r\nb=2\r\nc=3\r\n", "c", 3},
      {"LF lines", "a=1\nb=2\nc=3", "b", 2},
      {"CR lines", "a=1\rb=2\rc=3", "c", 3},
      {"LF CR is two line ends", "a=1\n\rb=2", "b", 2},
      {"empty lines", "\r\n\r\nb=2\r\n\r\n", "b", 2},
      {"NUL ends the text", std::string_view("a=1\0b=2", 7), "b", 0},
      {"NUL inside a line", std::string_view("a=1\0\r\n", 6), "a", 1},
      {"empty name", "=4", "", 4},
      {"names are whole strings", "pages/p1.jpg=2", "p1.jpg", 0},
      {"empty directory", "", "a", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.text, c.name), c.index) << c.what;
}

TEST(ItemDirectory, ParsesEntriesInOrder) {
  // Four lines with three kinds of line end give three entries, as the line without "=" is
  // dropped.
  const auto entries = ParseDirectory("book.swf=1\r\nnot an entry\nExeConfig.xml=2\rx= 3 \r\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "book.swf");
  EXPECT_EQ(entries[0].IndexText, "1");
  EXPECT_EQ(entries[1].Name, "ExeConfig.xml");
  EXPECT_EQ(entries[2].Name, "x");
  // The blanks survive here because parsing leaves the index as text. Only the lookup turns it
  // into a number.
  EXPECT_EQ(entries[2].IndexText, " 3 ");
}

}  // namespace
}  // namespace foliant::payload
