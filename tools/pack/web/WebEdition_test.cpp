// A book's web edition: which names its table holds, the files it writes,
// and where it refuses to write.
#include "tools/pack/web/WebEdition.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/testing/PackRun.h"
#include "tools/pack/web/WebCommand.h"
#include "webserve/EmbeddedFiles.h"
#include "webserve/EmbeddedWebReader.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::pack::web {
namespace {

namespace fs = std::filesystem;
namespace testing = foliant::testing;

// Holds exactly the script tag that EditionPage searches for.
constexpr char kPage[] = "<html><head><script src=\"page.js\"></script></head></html>";

std::shared_ptr<const webserve::TWebReader> Reader() {
  // Static, because the reader is handed a bare pointer to these bytes; they stay valid for the
  // rest of the run. The page, page.js and ruffle.js are what ReaderEditionFiles insists on, and
  // the licence and the movie exercise its other folders.
  static const std::string block = webserve::testing::WebReaderBytes({
      {"page/index.html", kPage},
      {"page/page.js", "page();"},
      {"ruffle/ruffle.js", "ruffle();"},
      {"ruffle/LICENSE_MIT.txt", "licence"},
      {"movies/flvplayback.swf", "playback movie"},
  });
  return webserve::WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

using testing::FilesBelow;

TEST(PlanEdition, HoldsTheNamesARequestCanReachEachItemOnce) {
  std::vector<TBookEntry> entries = {
      {"book.swf", 1},
      {"Pics/Pic.PNG", 2},
      {"pics/pic.png", 3},         // the same name to the player: never found
      {"alias.jpg", 2},            // another name of an item already written
      {"readme.doc", 4},           // no extension the player serves
      {"FLVPlayback.png", 5},      // the book's item wins over the player's movie
      {"sub/FLVPlayback.swf", 6},
      {"../up.png", 7},
      {"a\\b.png", 8},
      {"none.png", 0},             // names no item
      {"\xC9t\xE9.png", 9},        // Été in 1252
      {"deep/Data.TXT", 11},       // the extension in another letter case
      {"100%.jpg", 12},            // a browser sends the sign as it is
      {"my%20pic.png", 13},        // a browser would ask for "my pic.png"
      {"data.xml?v=1", 14},        // a browser cuts the query
  };
#ifndef _WIN32
  // No character in 1252 here; Windows' own table reads 81 as U+0081.
  entries.push_back({"\x81.png", 10});
#endif
  const TEditionPlan plan = PlanEdition(entries, kDefaultCodePage);
  // Eight names remain. The alias and "pics/pic.png" share one file, and that file is item 2's,
  // since the later entry for item 3 lost the name.
  EXPECT_EQ(plan.Names, (std::map<std::string, std::string>{
                            {"book.swf", "book/book.swf"},
                            {"flvplayback.png", "book/FLVPlayback.png"},
                            {"100%.jpg", "book/100%.jpg"},
                            {"pics/pic.png", "book/Pics/Pic.PNG"},
                            {"alias.jpg", "book/Pics/Pic.PNG"},
                            {"sub/flvplayback.swf", "book/sub/FLVPlayback.swf"},
                            {"\xC3\xA9t\xC3\xA9.png", "book/\xC3\x89t\xC3\xA9.png"},
                            {"deep/data.txt", "book/deep/Data.TXT"},
                        }));
  // Seven items for eight names, as the alias adds none. Path is UTF-8 and Name keeps the book's
  // own bytes, so É is C3 89 in one and C9 in the other.
  EXPECT_EQ(plan.Items, (std::vector<TPlannedItem>{
                            {1, "book/book.swf", "book.swf"},
                            {2, "book/Pics/Pic.PNG", "Pics/Pic.PNG"},
                            {5, "book/FLVPlayback.png", "FLVPlayback.png"},
                            {6, "book/sub/FLVPlayback.swf", "sub/FLVPlayback.swf"},
                            {9, "book/\xC3\x89t\xC3\xA9.png", "\xC9t\xE9.png"},
                            {11, "book/deep/Data.TXT", "deep/Data.TXT"},
                            {12, "book/100%.jpg", "100%.jpg"},
                        }));
  // É folds to é, and é is listed as folding to itself; ASCII letters do not appear in the map.
  EXPECT_EQ(plan.Fold, (std::map<std::string, std::string>{{"\xC3\x89", "\xC3\xA9"}, {"\xC3\xA9", "\xC3\xA9"}}));
  // Of the 15 entries common to all platforms 7 are left out: the second pic.png, the .doc,
  // "../up.png", the name with a backslash, the one without an item, "my%20pic.png" and the one
  // with a query. The extra entry outside Windows makes it 8 of 16.
  EXPECT_EQ(plan.LeftOut, static_cast<int>(entries.size()) - 8);  // all but the eight names above
}

TEST(PlanEdition, RefusesANameThatIsAFileAndAFolderBoth) {
  // Both orders are tried because PlanEdition words them differently: first a file stands where a
  // later item needs a folder, then a folder is needed where a later item would be a file. The
  // letter case differs too, so an unfolded comparison would miss the clash.
  for (const auto& entries : {std::vector<TBookEntry>{{"a.png", 1}, {"A.PNG/b.png", 2}},
                              std::vector<TBookEntry>{{"a.png/b.png", 1}, {"A.png", 2}}}) {
    EXPECT_THROW(PlanEdition(entries, kDefaultCodePage), EPackError) << entries[0].Name;
  }
}

TEST(EditionPage, NamesTheWorkerOnThePagesScript) {
  EXPECT_EQ(EditionPage(kPage),
            "<html><head><script src=\"page.js\" data-worker=\"sw.js\"></script></head></html>");
  // A page without the script tag must raise, not come back without a worker.
  EXPECT_THROW(EditionPage("<html></html>"), EPackError);
}

TEST(NameTableJson, EscapesAndSortsItsKeys) {
  TEditionPlan plan;
  // Given in reverse order, so that the output shows the map's sorting. The second key holds a
  // backslash and a line feed, the first a quotation mark.
  plan.Names = {{"b\".png", "book/B\".png"}, {"a\\\n.png", "book/a"}};
  EXPECT_EQ(NameTableJson(plan, {{"steel", "movies/steel.swf"}}),
            "{\"extensions\":[\".swf\",\".flv\",\".xml\",\".jpg\",\".gif\",\".zip\",\".bin\",\".png\","
            "\".mp3\",\".ogg\",\".txt\",\".adf\",\".ADF\"],\"fold\":{},\"movies\":{\"steel\":\"movies/steel.swf\"},"
            "\"names\":{\"a\\\\\\u000a.png\":\"book/a\",\"b\\\".png\":\"book/B\\\".png\"}}\n");
}

// Each test starts with a book folder and a book file built from it by the real build command, so
// either form can be published and compared. All of it lies below FRoot, which is removed
// afterwards.
class WebEditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = pack::testing::FreshTestFolder("web");
    FFolder = FRoot / "book";
    fs::create_directories(FFolder / "Pics");
    testing::WriteWholeFile(FFolder / "book.swf", "FWS\x08 a movie");  // checked as a movie by build
    testing::WriteWholeFile(FFolder / "ExeConfig.xml", "<ExeConfig/>");
    // Larger than WriteItem's buffer of 65536 bytes, so that copying it takes more than one read.
    testing::WriteWholeFile(FFolder / "Pics" / "Pic.png", std::string(100000, 'p'));
    // Has no extension the player serves, which makes it the one entry that the edition leaves
    // out.
    testing::WriteWholeFile(FFolder / "notes.doc", "unreachable");
    testing::WriteWholeFile(FRoot / "player.exe", "MZ-player-image");
    const auto built = pack::testing::RunPack(
        {"build", "--player", Utf8FromPath(FRoot / "player.exe"), "-o", Utf8FromPath(FRoot / "book.exe"),
         Utf8FromPath(FFolder)});
    // A fatal failure in SetUp keeps the test's body from running, so no test works on a book that
    // was not built.
    ASSERT_EQ(built.code, 0) << built.err;
  }
  void TearDown() override { fs::remove_all(FRoot); }

  TEditionSummary Write(const fs::path& from, const fs::path& to, bool force = false) {
    // The opened book and the reader are temporaries that live until this call returns, which
    // covers the writing functions that refer to them.
    return WriteWebEdition(OpenBookToPublish(from, kDefaultCodePage), *Reader(), "worker();", to, kDefaultCodePage,
                           force);
  }

  fs::path FRoot, FFolder;
};

TEST_F(WebEditionTest, ABookFileAndItsFolderGiveTheSameBytesEveryTime) {
  const TEditionSummary summary = Write(FRoot / "book.exe", FRoot / "from-file");
  Write(FFolder, FRoot / "from-folder");
  // The same source once more, into another folder: this catches output that varies from run to
  // run, while the folder above catches output that depends on the form of the book.
  Write(FRoot / "book.exe", FRoot / "again");
  const auto files = FilesBelow(FRoot / "from-file");
  EXPECT_EQ(FilesBelow(FRoot / "from-folder"), files);
  EXPECT_EQ(FilesBelow(FRoot / "again"), files);

  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  // Sorted by byte, so capitals come before small letters: ExeConfig.xml and Pics stand before
  // book.swf. notes.doc is absent.
  EXPECT_EQ(names, (std::vector<std::string>{"book/ExeConfig.xml", "book/Pics/Pic.png", "book/book.swf",
                                             "index.html", "movies/flvplayback.swf", "names.json", "page.js",
                                             "ruffle/LICENSE_MIT.txt", "ruffle/ruffle.js", "sw.js"}));
  EXPECT_EQ(files.at("book/Pics/Pic.png"), std::string(100000, 'p'));
  EXPECT_EQ(files.at("movies/flvplayback.swf"), "playback movie");
  EXPECT_EQ(files.at("sw.js"), "worker();");
  // The fold is empty because these names are plain ASCII. Keys are in small letters while the
  // files keep the book's letter case.
  EXPECT_EQ(files.at("names.json"),
            "{\"extensions\":[\".swf\",\".flv\",\".xml\",\".jpg\",\".gif\",\".zip\",\".bin\",\".png\","
            "\".mp3\",\".ogg\",\".txt\",\".adf\",\".ADF\"],"
            "\"fold\":{},\"movies\":{\"flvplayback\":\"movies/flvplayback.swf\"},\"names\":{"
            "\"book.swf\":\"book/book.swf\",\"execonfig.xml\":\"book/ExeConfig.xml\","
            "\"pics/pic.png\":\"book/Pics/Pic.png\"}}\n");
  EXPECT_EQ(summary.Items, 3);
  // 100000 for the picture and 12 each for book.swf and ExeConfig.xml.
  EXPECT_EQ(summary.ItemBytes, 100000 + 12 + 12);
  EXPECT_EQ(summary.LeftOut, 1);
}

// Each file holds the bytes the player serves for its name: "a" names item 2
// to the player (the first of "A" and "a"), "b.png" item 3.
TEST_F(WebEditionTest, EachFileHoldsTheItemItsNameFinds) {
  // The directory text gives item 3 two names, "a" and "b.png", and "a" is already taken by "A"
  // for item 2. Reading "b.png" must still give "three".
  testing::WriteWholeFile(FRoot / "cased.exe",
                          payload::testing::BookBytes({"A=2\r\na=3\r\nb.png=3\r\n", "one", "two", "three"}));
  const fs::path out = FRoot / "cased";
  Write(FRoot / "cased.exe", out);
  EXPECT_EQ(testing::ReadWholeFile(out / "book" / "b.png"), "three");
}

TEST_F(WebEditionTest, WritesIntoAFolderThatHoldsAnythingOnlyWhenForced) {
  const fs::path out = FRoot / "out";
  fs::create_directories(out);
  testing::WriteWholeFile(out / "index.html", "someone's page");
  EXPECT_THROW(Write(FFolder, out), EPackError);
  // Comparing the whole folder shows that the refusal neither changed the file nor added another.
  EXPECT_EQ(FilesBelow(out), (std::map<std::string, std::string>{{"index.html", "someone's page"}}));

  Write(FFolder, out, true);
  EXPECT_EQ(testing::ReadWholeFile(out / "index.html"),
            "<html><head><script src=\"page.js\" data-worker=\"sw.js\"></script></head></html>");
  testing::WriteWholeFile(FRoot / "a-file", "x");
  // Force lifts the rule about a folder that holds something, not the one that the target must be
  // a folder.
  EXPECT_THROW(Write(FFolder, FRoot / "a-file", true), EPackError);
}

// The command with one book and no --shelf writes that book's edition as it
// always has: no shelf's files beside it, no compressed copies.
TEST_F(WebEditionTest, OneBookWithoutShelfIsAnEditionOfItsOwn) {
  const auto reader = webserve::EmbeddedWebReader();
  const webserve::TEmbeddedFile* worker = webserve::FindEmbeddedFile("web-worker");
  // Skipped and not failed, because the command itself raises an error when the embedded reader or
  // worker is absent.
  if (!reader || !worker) GTEST_SKIP() << "this tree was built without Ruffle's files";
  std::ostringstream out, err;
  ASSERT_EQ(RunWebCommand({"web", Utf8FromPath(FRoot / "book.exe"), Utf8FromPath(FRoot / "cli")}, out, err), 0)
      << err.str();
  // The same reader, worker and code page as the command uses, passed straight to the writer, so a
  // difference between the folders could come only from the command.
  WriteWebEdition(OpenBookToPublish(FRoot / "book.exe", kDefaultCodePage), *reader,
                  std::string_view(reinterpret_cast<const char*>(worker->Data), worker->Size), FRoot / "direct",
                  kDefaultCodePage, false);
  const auto files = FilesBelow(FRoot / "cli");
  EXPECT_EQ(files, FilesBelow(FRoot / "direct"));
  for (const auto& [name, bytes] : files) {
    EXPECT_FALSE(name.ends_with(".gz") || name.ends_with(".br")) << name;
    EXPECT_FALSE(name == "shelf.json" || name == ".foliant-shelf") << name;
  }
  EXPECT_TRUE(files.count("index.html") && files.count("book/book.swf") && files.count("ruffle/ruffle.js"));
}

#ifndef _WIN32
// A link inside the folder would put files wherever it points: nothing is
// written, there or anywhere, when one stands in the way.
TEST_F(WebEditionTest, NeverWritesThroughALink) {
  // "book" and "ruffle" stand directly in the edition's folder, one for the items and one for the
  // reader's files; "book/Pics" lies a level deeper and shows that the parts further down a path
  // are checked too.
  for (const char* link : {"book", "ruffle", "book/Pics"}) {
    const fs::path out = FRoot / "out", elsewhere = FRoot / "elsewhere";
    fs::remove_all(out);
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    // Makes the real folders above the link: the edition's folder alone for "book", and a real
    // "book" inside it for "book/Pics".
    fs::create_directories((out / link).parent_path());
    fs::create_directory_symlink(elsewhere, out / link);
    // Forced, because the folder already holds the link: without it the refusal would come from
    // the folder not being empty, and the link check would not be reached.
    EXPECT_THROW(Write(FFolder, out, true), EPackError) << link;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << link;
    // index.html is the first target and has no link in its own path, so its absence shows that
    // all targets were checked before any was written.
    EXPECT_FALSE(fs::exists(out / "index.html")) << link;
  }
}
#endif

}  // namespace
}  // namespace foliant::pack::web
