// list, verify and extract on books made to mislead them.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <map>

#include "base/Utf8Path.h"
#include "payload/ItemDirectory.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using foliant::payload::testing::BookBytes;
using foliant::payload::testing::NamedBookBytes;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

using testing::RunPack;
using testing::TPackRun;

class BookInspectTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("inspect-test");
    fs::create_directories(FRoot);
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::string P(const fs::path& relative) const { return Utf8FromPath(FRoot / relative); }

  // Every path below dir with its bytes ("/" for a folder), to tell whether
  // anything changed there.
  std::map<std::string, std::string> Tree(const fs::path& dir) const {
    std::map<std::string, std::string> tree;
    if (!fs::is_directory(dir)) return tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      const std::string name = GenericUtf8(fs::relative(e.path(), dir));
      tree[name] = e.is_directory() ? std::string("/") : ReadWholeFile(e.path());
    }
    return tree;
  }

  fs::path FRoot;
};

// A name or an index may hold anything but a line end; list shows each as
// one column of printable text, escapes reading back one way only.
TEST_F(BookInspectTest, ListShowsEveryControlCharacterAsAnEscape) {
  const struct {
    const char* what;
    const char* codePage;
    std::string directory;
    std::string line;
  } cases[] = {
      {"terminal title", "1252", "\x1B]0;owned\x07.png=1\r\n", "1\t1\t\\x1B]0;owned\\x07.png\n"},
      {"tab", "1252", "a\tb.png=1\r\n", "1\t1\ta\\tb.png\n"},
      {"backslash, and text that looks like an escape", "1252", "a\\x1B.png=1\r\n", "1\t1\ta\\\\x1B.png\n"},
      {"NUL-free C0 and DEL", "1252", "\x01\x1F\x7F=1\r\n", "1\t1\t\\x01\\x1F\\x7F\n"},
      {"C1 control after conversion", "65001", "\xC2\x9B" "2J.png=1\r\n", "1\t1\t\\u009B2J.png\n"},
      {"byte that is no text in the code page", "65001", "\xFF.png=1\r\n", "1\t1\t\\xFF.png\n"},
      {"letters are no controls", "1251", "\xCA\xED\xE8\xE3\xE0=1\r\n",
       "1\t1\t\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\n"},
      {"control in the index", "1252", "p.png=1\x1B[2J\r\n", "1\\x1B[2J\t-\tp.png\n"},
      {"an index that would make the line look like the player's", "1252", "evil.swf=# version 6.6.6.6\r\n",
       "\\x23 version 6.6.6.6\t-\tevil.swf\n"},
      {"'#' later in the index", "1252", "a.swf=1#\r\n", "1#\t-\ta.swf\n"},
      {"right-to-left override", "65001", "exe.\xE2\x80\xAEgnp.swf=1\r\n", "1\t1\texe.\\u202Egnp.swf\n"},
      {"embeddings, isolates and their ends", "65001",
       "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9=1\r\n",
       "1\t1\t\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069\n"},
      {"marks and separators", "65001", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xA8\xE2\x80\xA9=1\r\n",
       "1\t1\t\\u061C\\u200E\\u200F\\u2028\\u2029\n"},
      {"marks of a code page's own", "1255", "\xFD\xFE" "a=1\r\n", "1\t1\t\\u200E\\u200Fa\n"},
      {"their neighbours are text", "65001", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5=1\r\n",
       "1\t1\t\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\n"},
  };
  for (const auto& c : cases) {
    WriteWholeFile(FRoot / "odd.exe", BookBytes({c.directory, "x"}));
    const TPackRun run = RunPack({"list", "--codepage", c.codePage, P("odd.exe")});
    EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.line) << c.what;
  }
  EXPECT_NE(RunPack({"list", "--help"}).out.find("escaped"), std::string::npos);
}

// The directory is read in pieces of 1 MiB: lines and CR LF pairs that span
// two pieces, every kind of line end and a NUL that ends the text must give
// the entries the whole text gives.
TEST_F(BookInspectTest, ListReadsTheDirectoryAsThePlayerDoes) {
  std::string directory;
  const std::string ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
  for (int i = 0; directory.size() < (3u << 20); ++i) {
    directory += (i % 97 == 0) ? "no entry here" : "p" + std::to_string(i) + ".png";
    if (i % 89 == 0) directory += std::string(40000, 'w');  // long lines cross the pieces' ends
    directory += "=" + std::to_string(i % 3) + ends[i % 5];
  }
  // A CR LF pair split by the first piece's end, then a NUL.
  directory.replace((1u << 20) - 1, 2, "\r\n");
  const std::string kept = directory;
  directory += "after.png=1\r\n"s + '\0' + "ignored.png=1\r\n";

  WriteWholeFile(FRoot / "big.exe", BookBytes({directory, "ab", "c"}));
  std::vector<std::string> listed;
  ListBook(FRoot / "big.exe", [&](const TListedEntry& e) {
    listed.push_back(std::string(e.Name) + "|" + std::string(e.IndexText) + "|" +
                     (e.Index ? std::to_string(*e.Index) + ":" + std::to_string(e.Size) : "-"));
  });
  std::vector<std::string> expected;
  const std::string whole = kept + "after.png=1";
  for (const payload::TDirectoryEntry& e : payload::ParseDirectory(whole)) {
    const std::string index(e.IndexText);
    expected.push_back(std::string(e.Name) + "|" + index + "|" +
                       (index == "1" ? "1:2" : index == "2" ? "2:1" : "-"));
  }
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(listed.size(), expected.size());
  EXPECT_TRUE(listed == expected);
}

// A book at a path of characters beyond any ANSI code page is found, as the
// reader opens the path itself.
TEST_F(BookInspectTest, ReadsABookAtAPathOfAnyCharacters) {
  const fs::path folder = FRoot / PathFromUtf8("\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82 \xE6\x9B\xB8");  // Тест 書
  fs::create_directories(folder);
  WriteWholeFile(folder / PathFromUtf8("\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.exe"),  // книга.exe
                 NamedBookBytes({{"book.swf", "FWS"}, {"pages/p1.png", "png"}}));
  const std::string book = Utf8FromPath(folder / PathFromUtf8("\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.exe"));
  const TPackRun listed = RunPack({"list", book});
  EXPECT_EQ(listed.out, "1\t3\tbook.swf\n2\t3\tpages/p1.png\n") << listed.err;
  EXPECT_EQ(RunPack({"verify", book}).out, "ok\n");
  const TPackRun extracted = RunPack({"extract", book, Utf8FromPath(folder / "out")});
  EXPECT_EQ(extracted.code, 0) << extracted.err;
  EXPECT_EQ(ReadWholeFile(folder / "out" / "pages" / "p1.png"), "png");
}

// Every name is checked before the first write: one name that is a file
// while another needs a folder of that name, in either order and in either
// letter case, refuses the book; so does a file on disk where a folder is
// needed or a folder where a file goes. The output folder stays as it was.
TEST_F(BookInspectTest, ExtractRefusesClashesBeforeWritingAnything) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void(const fs::path& out)> prepare;
    const char* says;
  } cases[] = {
      {"file, then a folder of its name", {{"ok.txt", "1"}, {"x", "2"}, {"x/y.txt", "3"}}, nullptr,
       "needs a folder where the item named \"x\" goes"},
      {"folder, then a file of its name", {{"ok.txt", "1"}, {"x/y.txt", "2"}, {"x", "3"}}, nullptr,
       "the item named \"x/y.txt\" needs a folder of that name"},
      {"deeper, letter case folded", {{"ok.txt", "1"}, {"a/B", "2"}, {"A/b/c.txt", "3"}}, nullptr,
       "needs a folder where the item named \"a/B\" goes"},
      {"folder in other letter case, then a file", {{"ok.txt", "1"}, {"Pages/p1.png", "2"}, {"PAGES", "3"}},
       nullptr, "the item named \"Pages/p1.png\" needs a folder of that name"},
      {"a file on disk where a folder is needed", {{"ok.txt", "1"}, {"pages/p1.png", "2"}},
       [](const fs::path& out) { WriteWholeFile(out / "pages", "mine"); }, "pages is no folder"},
      {"a folder on disk where a file goes", {{"ok.txt", "1"}, {"pages/p1.png", "2"}},
       [](const fs::path& out) { fs::create_directories(out / "pages" / "p1.png" / "mine"); }, "p1.png is a folder"},
      {"the output folder is a file", {{"ok.txt", "1"}},
       [](const fs::path& out) {
         fs::remove_all(out);
         WriteWholeFile(out, "mine");
       },
       "is no folder"},
  };
  for (const auto& c : cases) {
    SetUp();
    const fs::path out = FRoot / "out";
    fs::create_directories(out);
    WriteWholeFile(out / "before.txt", "there before");
    if (c.prepare) c.prepare(out);
    const auto before = Tree(out);
    const std::string outBytes = fs::is_regular_file(out) ? ReadWholeFile(out) : "";
    WriteWholeFile(FRoot / "clash.exe", NamedBookBytes(c.files));

    const TPackRun run = RunPack({"extract", P("clash.exe"), P("out")});
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(Tree(out), before) << c.what;
    EXPECT_EQ(fs::is_regular_file(out) ? ReadWholeFile(out) : "", outBytes) << c.what;
  }
}

// Names that only look alike on disk are no clash: a folder beside a file
// of another name, several files in one folder.
TEST_F(BookInspectTest, ExtractWritesNamesThatDoNotClash) {
  WriteWholeFile(FRoot / "fine.exe",
                 NamedBookBytes({{"x.txt", "1"}, {"x/y.txt", "2"}, {"x/z/w.txt", "3"}, {"xy/a", "4"}}));
  fs::create_directories(FRoot / "out" / "x" / "z");
  const TPackRun run = RunPack({"extract", P("fine.exe"), P("out")});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 2), "4 ");
  EXPECT_EQ(ReadWholeFile(FRoot / "out" / "x.txt"), "1");
  EXPECT_EQ(ReadWholeFile(FRoot / "out" / "x" / "z" / "w.txt"), "3");
  EXPECT_EQ(ReadWholeFile(FRoot / "out" / "xy" / "a"), "4");
}

// What already lies at a target is replaced, not opened: a FIFO there
// neither stops extract nor receives the bytes, and a file with another
// hard link leaves that link's bytes alone.
TEST_F(BookInspectTest, ExtractReplacesWhatLiesAtATarget) {
  WriteWholeFile(FRoot / "book.exe", NamedBookBytes({{"book.swf", "FWS movie"}, {"pages/p1.png", "png"}}));
  const fs::path out = FRoot / "out";
  fs::create_directories(out / "pages");
  WriteWholeFile(FRoot / "elsewhere.png", "keep me");
  std::error_code ec;
  fs::create_hard_link(FRoot / "elsewhere.png", out / "pages" / "p1.png", ec);
  if (ec) GTEST_SKIP() << "this system makes no hard links here";
#ifndef _WIN32
  ASSERT_EQ(mkfifo((out / "book.swf").c_str(), 0600), 0);
#endif

  const TPackRun run = RunPack({"extract", P("book.exe"), P("out")});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(out / "book.swf"));
  EXPECT_EQ(ReadWholeFile(out / "book.swf"), "FWS movie");
  EXPECT_EQ(ReadWholeFile(out / "pages" / "p1.png"), "png");
  EXPECT_EQ(ReadWholeFile(FRoot / "elsewhere.png"), "keep me");
}

}  // namespace
}  // namespace foliant::pack
