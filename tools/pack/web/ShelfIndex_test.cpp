// The shelf's index page and shelf.json: every book, escaped, in one order.
#include "tools/pack/web/ShelfIndex.h"

#include <gtest/gtest.h>

namespace foliant::pack::web {
namespace {

// Out of order on purpose: zebra comes first, and "atlas-2" before "atlas", whose captions fold
// alike. The order expected is atlas, atlas-2, zoo. The zebra caption holds characters that HTML
// must escape, of which JSON escapes only the quotes.
const std::vector<TShelfBook> kBooks = {
    {"zoo", "zebra <&> \"stripes\"", 2400000, "zoo/icon.png", "ab"},
    {"atlas-2", "Atlas", 999, "", "cd"},
    {"atlas", "atlas", 1, "atlas/icon.png", "ef"},
};

TEST(ShelfIndex, ListsEveryBookEscapedInCaptionOrder) {
  const std::string html = ShelfIndexHtml(kBooks);
  const size_t a = html.find("<a href=\"atlas/\">"), b = html.find("<a href=\"atlas-2/\">"),
               z = html.find("<a href=\"zoo/\">");
  // These must stop the test: npos is the largest size_t, so a missing link on the right of
  // EXPECT_LT would pass as the last one in order.
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(z, std::string::npos);
  EXPECT_LT(a, b);  // the same caption but for case: by folder
  EXPECT_LT(b, z);
  // One unbroken string, so it also pins that icon, caption and size follow each other with
  // nothing between them.
  EXPECT_NE(html.find("<img src=\"zoo/icon.png\" alt=\"\" width=\"32\" height=\"32\">"
                      "<span class=\"caption\">zebra &lt;&amp;&gt; &quot;stripes&quot;</span>"
                      "<span class=\"size\">2.4 MB</span>"),
            std::string::npos);
  EXPECT_NE(html.find("<li data-caption=\"zebra &lt;&amp;&gt; &quot;stripes&quot;\">"), std::string::npos);
  // Atlas has no icon, so the placeholder must stand right before its caption.
  EXPECT_NE(html.find("<span class=\"none\"></span><span class=\"caption\">Atlas</span>"), std::string::npos);
  EXPECT_EQ(html.find("<script src"), std::string::npos);  // nothing to fetch but the icons
  EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);
}

// An accented Latin letter stands with its base letter, in the order and
// in what the search reads.
TEST(ShelfIndex, OrdersAccentedCaptionsAmongTheirBaseLetters) {
  // The literals are split after the escapes because a hexadecimal escape takes in every hex digit
  // that follows, and the "b" of "ber" is one.
  const std::vector<TShelfBook> books = ShelfOrder({
      {"zoo", "Zebra", 1, "", "ab"},
      {"uber-alles", "\xC3\x9C" "ber alles", 1, "", "cd"},
      {"eclair", "\xC3\x89" "clair", 1, "", "ef"},
      {"abc", "abc", 1, "", "01"},
  });
  std::vector<std::string> folders;
  for (const TShelfBook& book : books) folders.push_back(book.Folder);
  EXPECT_EQ(folders, (std::vector<std::string>{"abc", "eclair", "uber-alles", "zoo"}));
  // The search attribute must hold the folded text, with a plain "u" for the accented capital.
  EXPECT_NE(ShelfIndexHtml(books).find("<li data-caption=\"uber alles\">"), std::string::npos);
}

TEST(ShelfIndex, WritesShelfJsonInTheSameOrder) {
  // Pins the exact bytes: the order of the keys, the null for a missing icon, and a caption in
  // which the quotes get a backslash while the angle brackets and the ampersand stay.
  EXPECT_EQ(ShelfJson(kBooks),
            "{\"books\":["
            "{\"caption\":\"atlas\",\"digest\":\"sha256:ef\",\"folder\":\"atlas\",\"icon\":\"atlas/icon.png\",\"size\":1},"
            "{\"caption\":\"Atlas\",\"digest\":\"sha256:cd\",\"folder\":\"atlas-2\",\"icon\":null,\"size\":999},"
            "{\"caption\":\"zebra <&> \\\"stripes\\\"\",\"digest\":\"sha256:ab\",\"folder\":\"zoo\","
            "\"icon\":\"zoo/icon.png\",\"size\":2400000}]}\n");
  // No books must still give a valid document, with an empty array.
  EXPECT_EQ(ShelfJson({}), "{\"books\":[]}\n");
}

TEST(ShelfIndex, WritesSizesInDecimalUnits) {
  // Most values sit in pairs around a change of form: 0 and 1 for the plural, 999 and 1000 for the
  // first unit, 9949 and 9950 for the lost decimal. 14850000 is 14.85 MB and rounds to a whole 15.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 bytes"},       {1, "1 byte"},        {999, "999 bytes"},  {1000, "1.0 KB"},
      {9949, "9.9 KB"},     {9950, "10 KB"},      {999499, "999 KB"},  {999950, "1.0 MB"},
      {14850000, "15 MB"},  {2400000000, "2.4 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace foliant::pack::web
