// A shelf of books written, added to and taken from: the files each step
// leaves, byte for byte, and where it refuses.
#include "tools/pack/web/ShelfWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/resources/IconFile.h"
#include "tools/pack/resources/ResourceTree.h"
#include "tools/pack/resources/testing/IconFixture.h"
#include "tools/pack/resources/testing/PeFixture.h"
#include "tools/pack/web/Precompress.h"
#include "tools/pack/web/testing/PngRead.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::pack::web {
namespace {

namespace fs = std::filesystem;
namespace testing = foliant::testing;

// Holds the exact script tag that ShelfBookPage looks for; any other spelling would make each
// WriteShelf call here throw.
constexpr char kPage[] = "<html><head><script src=\"page.js\"></script></head></html>";

// The block is static because the reader is made from a bare pointer and length: the bytes stay
// valid for the whole run, however long a test keeps the reader.
std::shared_ptr<const webserve::TWebReader> Reader() {
  static const std::string block = webserve::testing::WebReaderBytes({
      {"page/index.html", kPage},
      {"page/page.js", "page();"},
      {"ruffle/ruffle.js", std::string(3000, 'r')},  // over a kilobyte, and it compresses
      {"ruffle/LICENSE_MIT.txt", "licence"},
      {"movies/flvplayback.swf", "playback movie"},
  });
  return webserve::WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

using testing::FilesBelow;

// Drops the contents, for checks that care only about which files exist.
std::set<std::string> Names(const std::map<std::string, std::string>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

// The copies a file of these names gets: .gz, and .br where built.
std::set<std::string> WithCopies(std::set<std::string> names, const std::set<std::string>& compressed) {
  for (const std::string& name : compressed) {
    names.insert(name + ".gz");
    if (kBrotliBuilt) names.insert(name + ".br");
  }
  return names;
}

// The caption goes in unescaped, so "Atlas & Maps" puts a bare ampersand into the XML, and the
// first test expects that caption back unchanged.
std::string Config(const std::string& caption) {
  return "<?xml version=\"1.0\"?><ExeConfig><ExeCaption>" + caption +
         "</ExeCaption><WindowOpenMode>0</WindowOpenMode></ExeConfig>";
}

// Each test gets a root folder of its own with the same input books below in/. Shelves are written
// next to them, so a test can compare whole folder trees without meeting its inputs.
class ShelfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, which keeps two tests of this fixture from sharing a
    // folder.
    FRoot = fs::temp_directory_path() / ("foliant-shelf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FRoot);
    fs::create_directories(FRoot / "in" / "Atlas");
    // A book file whose player carries an icon group, a book folder with its
    // book.ico, both named "atlas" on the shelf; a book whose name is
    // Ruffle's folder's; one that is no book.
    resources::testing::TPeFixture player;
    const auto en = resources::TResourceKey::FromId(0x0409), one = resources::TResourceKey::FromId(1);
    const auto icon = resources::ReadIconFile(resources::testing::MakeIconFile({{16, false}}));
    // The fixture's own icons are cleared first, so the 16 pixel image is the only one the player
    // carries. The folder's book.ico has 48 pixels, and the width alone then shows which source an
    // icon came from.
    player.Resources.erase(resources::TResourceKey::FromId(resources::kTypeIcon));
    player.Resources[resources::TResourceKey::FromId(resources::kTypeIcon)][one][en] = {icon[0].Bytes, 0};
    player.Resources[resources::TResourceKey::FromId(resources::kTypeGroupIcon)][one][en] = {
        resources::IconGroupResource(icon, 1), 0};
    Book("in/atlas.exe", "The Atlas", "atlas movie", resources::testing::MakePeImage(player));
    testing::WriteWholeFile(FRoot / "in/Atlas/book.swf", "folder movie");
    testing::WriteWholeFile(FRoot / "in/Atlas/ExeConfig.xml", Config("Atlas & Maps"));
    testing::WriteWholeFile(FRoot / "in/Atlas/book.ico", resources::testing::MakeIconFile({{48, false}}));
    Book("in/ruffle.exe", "Ruffle's namesake", "ruffle movie");
    testing::WriteWholeFile(FRoot / "in/broken.exe", "MZ and then nothing of a book");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  // The first part is the name table, and its numbers are positions in the list: 1 is the movie
  // and 2 the configuration. The default player is no more than a few bytes of text, so books made
  // with it have no icon.
  void Book(const std::string& path, const std::string& caption, const std::string& movie,
            const std::string& player = "MZ-player-image") {
    testing::WriteWholeFile(FRoot / path, payload::testing::BookBytes(
                                              {"book.swf=1\r\nExeConfig.xml=2\r\n", movie, Config(caption)}, true, player));
  }

  // Paths are relative to FRoot. Force stays false throughout, so the tests write only to new or
  // empty folders or, with add, to a shelf.
  TShelfReport Write(const std::vector<std::string>& books, const std::string& out, bool add = false) {
    std::vector<fs::path> paths;
    for (const std::string& book : books) paths.push_back(FRoot / book);
    return WriteShelf(paths, *Reader(), "worker();", FRoot / out, {kDefaultCodePage, add, false});
  }

  fs::path FRoot;
};

// What each book with a configuration gets. icon.png is left out because only some books have one,
// and no copies are listed because these files are too small to gain any.
const std::set<std::string> kBookFiles = {"index.html", "names.json", "book/book.swf", "book/ExeConfig.xml"};

// Puts the folder in front of each name: "atlas" and index.html give atlas/index.html.
std::set<std::string> In(const std::string& folder, const std::set<std::string>& files) {
  std::set<std::string> out;
  for (const std::string& file : files) out.insert(folder + "/" + file);
  return out;
}

std::set<std::string> Union(std::initializer_list<std::set<std::string>> sets) {
  std::set<std::string> out;
  for (const auto& s : sets) out.insert(s.begin(), s.end());
  return out;
}

// The files a shelf has whatever its books, manifest included. Only index.html and the 3000 byte
// ruffle.js are expected to have copies, and the last check on removal relies on index.html having
// them even with no book left.
const std::set<std::string> kShared = WithCopies(
    {".foliant-shelf", "index.html", "shelf.json", "page.js", "sw.js", "ruffle/ruffle.js", "ruffle/LICENSE_MIT.txt",
     "movies/flvplayback.swf"},
    {"index.html", "ruffle/ruffle.js"});

// The broken book stands third on purpose: the one after it must still be written. Both atlas
// books ask for the same name, so the second gets atlas-2.
TEST_F(ShelfWriterTest, WritesEachBookInAFolderOfItsOwnTheSameBytesEveryTime) {
  const TShelfReport report = Write({"in/atlas.exe", "in/Atlas", "in/broken.exe", "in/ruffle.exe"}, "shelf");
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(report.Written, (TPairs{{Utf8FromPath(FRoot / "in/atlas.exe"), "atlas"},
                                    {Utf8FromPath(FRoot / "in/Atlas"), "atlas-2"},
                                    {Utf8FromPath(FRoot / "in/ruffle.exe"), "ruffle-2"}}));
  ASSERT_EQ(report.Refused.size(), 1u);
  EXPECT_EQ(report.Refused[0].first, Utf8FromPath(FRoot / "in/broken.exe"));

  const auto files = FilesBelow(FRoot / "shelf");
  // Compares the complete list, so a hidden .adding- folder with files left in it would fail here
  // as well.
  EXPECT_EQ(Names(files), Union({kShared, In("atlas", kBookFiles), {"atlas/icon.png", "atlas-2/icon.png"},
                                 In("atlas-2", kBookFiles), In("ruffle-2", kBookFiles)}));
  EXPECT_EQ(files.at("atlas/book/book.swf"), "atlas movie");
  EXPECT_EQ(files.at("atlas-2/book/book.swf"), "folder movie");
  EXPECT_EQ(files.at("atlas/index.html"),
            "<html><head><script src=\"../page.js\" data-worker=\"../sw.js?shelf\" data-scope=\"../\" "
            "data-ruffle=\"../ruffle/\"></script></head></html>");
  // The movie's path leads one folder up, to the set that all the books share.
  EXPECT_NE(files.at("atlas/names.json").find("\"movies\":{\"flvplayback\":\"../movies/flvplayback.swf\"}"),
            std::string::npos);
  EXPECT_EQ(web::testing::Gunzip(files.at("ruffle/ruffle.js.gz")), std::string(3000, 'r'));
  EXPECT_EQ(web::testing::ReadRgbaPng(files.at("atlas/icon.png")).Width, 16u);   // the player's own icon
  EXPECT_EQ(web::testing::ReadRgbaPng(files.at("atlas-2/icon.png")).Width, 48u);  // the folder's book.ico
  const std::string& json = files.at("shelf.json");
  // The size counts the book's items only: 11 bytes of movie and 112 of configuration make 123.
  // The generated page, name table and icon are not in it.
  const std::string atlasSize = std::to_string(std::string("atlas movie").size() + Config("The Atlas").size());
  for (const std::string& part : std::vector<std::string>{"\"caption\":\"Atlas & Maps\"", "\"caption\":\"Ruffle's namesake\"",
                                 "\"folder\":\"atlas\",\"icon\":\"atlas/icon.png\",\"size\":" + atlasSize,
                                 "\"folder\":\"ruffle-2\",\"icon\":null"})
    EXPECT_NE(json.find(part), std::string::npos) << part;
  EXPECT_NE(files.at("index.html").find("<a href=\"atlas-2/\"><img src=\"atlas-2/icon.png\""), std::string::npos);

  // The same books again, in another order: the same bytes.
  EXPECT_EQ(Write({"in/atlas.exe", "in/Atlas", "in/ruffle.exe"}, "again").Refused.size(), 0u);
  // The broken book is not given this time, so equal trees also show that a refused book leaves no
  // trace, and that nothing written depends on the output folder's name or the time.
  EXPECT_EQ(FilesBelow(FRoot / "again"), files);
}

TEST_F(ShelfWriterTest, AddAndRemoveChangeOnlyTheFilesTheToolWrote) {
  ASSERT_EQ(Write({"in/atlas.exe", "in/ruffle.exe"}, "shelf").Written.size(), 2u);
  const fs::path shelf = FRoot / "shelf";
  // Two files the manifest does not know: one inside a book's folder, which a swap has to carry
  // over, and one at the root, which no step may touch.
  testing::WriteWholeFile(shelf / "atlas/notes.txt", "the librarian's");
  testing::WriteWholeFile(shelf / "mine.html", "the librarian's page");
  const auto before = FilesBelow(shelf);

  // A new atlas with other items replaces the old one's, and leaves the
  // librarian's file in its folder.
  fs::create_directories(FRoot / "v2");
  // Has neither configuration nor icon, but one item more, so the swap must drop some of the old
  // files as well as add one.
  testing::WriteWholeFile(FRoot / "v2/atlas.exe",
                          payload::testing::BookBytes({"book.swf=1\r\npics/p.png=2\r\n", "atlas v2", "picture"}));
  TShelfReport report = Write({"v2/atlas.exe"}, "shelf", true);
  ASSERT_EQ(report.Refused.size(), 0u) << report.Refused[0].second;
  auto files = FilesBelow(shelf);
  std::set<std::string> expected = Names(before);
  // These were listed for the old atlas and are not written by the new one, so they vanish with
  // the retired folder.
  for (const char* gone : {"atlas/book/ExeConfig.xml", "atlas/icon.png"}) expected.erase(gone);
  expected.insert("atlas/book/pics/p.png");
  EXPECT_EQ(Names(files), expected);
  EXPECT_EQ(files.at("atlas/book/book.swf"), "atlas v2");
  EXPECT_EQ(files.at("atlas/notes.txt"), "the librarian's");
  EXPECT_NE(files.at("shelf.json").find("\"caption\":\"atlas.exe\""), std::string::npos);  // no ExeConfig.xml

  // A book whose name is reserved replaces the book its name gave before.
  Book("in/ruffle.exe", "Ruffle's namesake, again", "ruffle movie v2");
  report = Write({"in/ruffle.exe"}, "shelf", true);
  ASSERT_EQ(report.Written.size(), 1u);
  // The folder ruffle-2 belongs to the shelf, so its name is free for this book again; were it
  // counted as taken, the book would move on to another number.
  EXPECT_EQ(report.Written[0].second, "ruffle-2");
  EXPECT_EQ(testing::ReadWholeFile(shelf / "ruffle-2/book/book.swf"), "ruffle movie v2");
  files = FilesBelow(shelf);
  EXPECT_EQ(Names(files), expected);

  // A failed add leaves every byte as it was.
  fs::create_directories(FRoot / "bad");
  testing::WriteWholeFile(FRoot / "bad/atlas.exe", "MZ and no book");
  report = Write({"bad/atlas.exe"}, "shelf", true);
  EXPECT_EQ(report.Written.size(), 0u);
  EXPECT_EQ(report.Refused.size(), 1u);
  // With its only book refused, WriteShelf returns before it touches the shared files, the index
  // or the manifest.
  EXPECT_EQ(FilesBelow(shelf), files);

  // Removing the atlas (in any letter case) leaves the librarian's files
  // and the folder that holds one.
  RemoveFromShelf("ATLAS", shelf);
  std::set<std::string> left;
  for (const std::string& name : Names(files))
    if (!name.starts_with("atlas/")) left.insert(name);
  // The folder survives only because notes.txt is in it; book/ below it is empty by then and goes.
  left.insert("atlas/notes.txt");
  EXPECT_EQ(Names(FilesBelow(shelf)), left);
  EXPECT_EQ(FilesBelow(shelf).at("shelf.json").find("\"folder\":\"atlas\""), std::string::npos);
  // Throws although the folder atlas still exists: the manifest decides what is a book, not the
  // disk.
  EXPECT_THROW(RemoveFromShelf("atlas", shelf), EPackError);

  // The last book removed: the shelf's own files and the librarian's.
  RemoveFromShelf("ruffle-2", shelf);
  // Taking the last book away leaves a working empty shelf, with its shared files and a fresh
  // index.
  EXPECT_EQ(Names(FilesBelow(shelf)), Union({kShared, {"atlas/notes.txt", "mine.html"}}));
}

TEST_F(ShelfWriterTest, RefusesAFolderItMustNotWriteInto) {
  ASSERT_EQ(Write({"in/atlas.exe"}, "shelf").Written.size(), 1u);
  EXPECT_THROW(Write({"in/ruffle.exe"}, "shelf"), EPackError);  // a shelf is there: --add
  fs::create_directories(FRoot / "someone");
  testing::WriteWholeFile(FRoot / "someone/index.html", "someone's");
  // No manifest, but a file that is not the shelf's, so only Force would let the write go on. The
  // next line shows that add makes no difference to that.
  EXPECT_THROW(Write({"in/ruffle.exe"}, "someone"), EPackError);
  EXPECT_THROW(Write({"in/ruffle.exe"}, "someone", true), EPackError);
  // The manifest lists a path that climbs out of the folder. It has to count as damaged, since the
  // paths in it are used for deleting; both adding and removing must stop at it.
  testing::WriteWholeFile(FRoot / "shelf" / ".foliant-shelf", "foliant-shelf 1\nshared\t../../x\n");
  EXPECT_THROW(Write({"in/ruffle.exe"}, "shelf", true), EPackError);
  EXPECT_THROW(RemoveFromShelf("atlas", FRoot / "shelf"), EPackError);
  EXPECT_EQ(testing::ReadWholeFile(FRoot / "someone/index.html"), "someone's");
}

#ifndef _WIN32
TEST_F(ShelfWriterTest, NeverWritesThroughALink) {
  // One link for each place that matters: a shared folder, a book's folder itself, and a folder
  // inside a book.
  for (const char* link : {"ruffle", "atlas", "atlas/book"}) {
    const fs::path out = FRoot / "out", elsewhere = FRoot / "elsewhere";
    // remove_all deletes a link and not what it points to, so clearing the last round's tree does
    // not reach into elsewhere.
    fs::remove_all(out);
    fs::remove_all(elsewhere);
    ASSERT_EQ(Write({"in/atlas.exe"}, "out").Written.size(), 1u);
    fs::create_directories(elsewhere);
    fs::remove_all(out / link);
    fs::create_directory_symlink(elsewhere, out / link);
    // A link on the way to a shared file refuses the whole shelf; one in a
    // book's folder, that book.
    const bool shared = std::string(link) == "ruffle";
    if (shared) {
      // The shared paths are checked before any book is prepared, so the whole call throws.
      EXPECT_THROW(Write({"in/atlas.exe", "in/ruffle.exe"}, "out", true), EPackError);
    } else {
      const auto report = Write({"in/atlas.exe", "in/ruffle.exe"}, "out", true);
      // The atlas is refused for the link in its final folder, though its files would first go to
      // a hidden one; ruffle.exe has no link in its way and is written.
      EXPECT_EQ(report.Refused.size(), 1u) << link;
      EXPECT_EQ(report.Written.size(), 1u) << link;
    }
    // The check that counts: whichever way the call ended, nothing arrived at the far end of the
    // link.
    EXPECT_TRUE(fs::is_empty(elsewhere)) << link;
  }
}
#endif

}  // namespace
}  // namespace foliant::pack::web
