// The shelf's manifest: what is written reads back, and a manifest that
// would send a deletion outside the shelf or a book's folder is no manifest.
#include "tools/pack/web/ShelfManifest.h"

#include <gtest/gtest.h>

namespace foliant::pack::web {
namespace {

TEST(ShelfManifest, ReadsBackWhatItWrites) {
  TShelfManifest manifest;
  manifest.Shared = {"ruffle/ruffle.js", "ruffle/ruffle.js.gz", "index.html"};
  // The caption holds all four characters that need escaping: tab, "%", LF and CR.
  manifest.Books["atlas"] = {{"atlas", "Tab\there, 100% and\nlines\r", 42, "atlas/icon.png", "00ff"},
                             {"atlas/book/a b.png", "atlas/book/100%.txt", "atlas/index.html"}};
  // Empty caption, digest and icon check that empty fields survive, the one at the line's end
  // included.
  manifest.Books["zoo"] = {{"zoo", "", 0, "", ""}, {}};
  const std::string text = WriteShelfManifest(manifest);
  // The first line, three shared files, the atlas record, its three files and the zoo record: nine
  // lines. The newline inside the atlas caption would make ten if it were written raw.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 3 + 1 + 3 + 1);
  // Equality covers every member, so a field lost or swapped on the way shows here.
  EXPECT_EQ(ReadShelfManifest(text), manifest);
}

TEST(ShelfManifest, RefusesTextThatIsNoManifestOrLeavesItsFolder) {
  // A valid beginning with one book, so that a case built on it can only fail through what it
  // appends. Cases whose bad part is the book record itself spell out their own text.
  const std::string head = "foliant-shelf 1\nbook\tatlas\tAtlas\t1\tab\t\n";
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"another first line", "foliant-shelf 2\n"},
      {"a last line without its end", head + "file\tatlas\tatlas/x"},
      {"an unknown record", head + "folder\tatlas\n"},
      {"a shared file up", head + "shared\t../etc/passwd\n"},
      {"a shared file at the root", head + "shared\t/etc/passwd\n"},
      {"a backslash", head + "shared\truffle\\..\\x\n"},
      {"a file outside its book", head + "file\tatlas\tzoo/index.html\n"},
      {"a file of no book", head + "file\tzoo\tzoo/index.html\n"},
      {"a dot part", head + "file\tatlas\tatlas/./x\n"},
      {"a folder with a slash", "foliant-shelf 1\nbook\ta/b\tA\t1\t\t\n"},
      {"a folder of dots", "foliant-shelf 1\nbook\t..\tA\t1\t\t\n"},
      {"a book twice", head + "book\tatlas\tA\t1\t\t\n"},
      {"a size no number", "foliant-shelf 1\nbook\tatlas\tA\t1x\t\t\n"},
      {"a negative size", "foliant-shelf 1\nbook\tatlas\tA\t-1\t\t\n"},
      {"an icon of another book", "foliant-shelf 1\nbook\tatlas\tA\t1\t\tzoo/icon.png\n"},
      {"a bad escape", "foliant-shelf 1\nbook\tatlas\tA%2\t1\t\t\n"},
      {"an unknown escape", "foliant-shelf 1\nbook\tatlas\tA%41\t1\t\t\n"},
  };
  // A refusal is the empty optional, whichever line caused it.
  for (const auto& c : cases) EXPECT_EQ(ReadShelfManifest(c.Text), std::nullopt) << c.What;
  // The counterpart to the cases above: the same beginning with a proper file record is accepted,
  // which shows that head itself is not what they are refused for.
  EXPECT_NE(ReadShelfManifest(head + "file\tatlas\tatlas/x\n"), std::nullopt);
}

}  // namespace
}  // namespace foliant::pack::web
