/*
 * Runs the pack command in scratch folders and checks the exit code, the text on out and err, and
 * the bytes left on disk. Tests build a book from the fixture's files, then read it back through
 * the command's other verbs or payload::GetExeItemStream, so writer and reader are held to one
 * format. Damaged or odd books come from edited bytes or NamedBookBytes. Table tests call SetUp
 * again where a case needs a clean folder. Exit code 0 means success, 1 a refused book, file or
 * name, and 2 a command line that cannot be accepted.
 */
#include "tools/pack/PackCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/Utf8Path.h"
#include "payload/ExeItems.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/testing/PackRun.h"
#include "webserve/WebReader.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

using testing::RunPack;
using testing::TPackRun;

// A scratch folder with a player and a book folder in it.
class PackTest : public ::testing::Test {
 public:
  // The sizes of these texts are asserted elsewhere: list expects 9, 54, 0 and 3000 bytes, and the
  // player image is taken to be 21 bytes long. Changing a text here means changing those numbers
  // too. Loops in the table tests also call this directly to start a case over.
  void SetUp() override {
    FRoot = testing::FreshTestFolder("pack-test");
    fs::create_directories(FRoot / "book" / "pages");
    WriteWholeFile(FRoot / "player.exe", "MZ player image bytes");
    WriteWholeFile(FRoot / "book" / "book.swf", "FWS\x05movie");
    WriteWholeFile(FRoot / "book" / "ExeConfig.xml", "<ExeConfig><ExeCaption>Sample</ExeCaption></ExeConfig>");
    WriteWholeFile(FRoot / "book" / "pages" / "p1.png", std::string(3000, 'p'));
    WriteWholeFile(FRoot / "book" / "empty.txt", "");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::string P(const fs::path& relative) const { return Utf8FromPath(FRoot / relative); }
  // Paths are relative to FRoot, and player may name an earlier output, which is how a book is
  // rebuilt from a book. The extra options go in before the book folder, which stays the last
  // argument.
  TPackRun BuildTo(const std::string& out, std::vector<std::string> extra = {}, std::string_view webReader = {},
                   const std::string& player = "player.exe") {
    std::vector<std::string> args = {"build", "--player", P(player), "-o", P(out)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(P("book"));
    return RunPack(args, {}, webReader);
  }

  // Public because the lambdas in the case tables reach it through a PackTest&; a protected member
  // could not be reached that way from the classes TEST_F derives.
  fs::path FRoot;
};

TEST_F(PackTest, BuildsABookThePlayerCanRead) {
  const TPackRun built = BuildTo("out.exe");
  ASSERT_EQ(built.code, 0) << built.err;
  // The empty file counts as an item and the folder pages does not: book.swf, ExeConfig.xml,
  // pages/p1.png and empty.txt make 4.
  EXPECT_NE(built.out.find(": 4 items, "), std::string::npos) << built.out;  // as list counts them
  EXPECT_NE(built.out.find("digest "), std::string::npos);

  const std::string book = P("out.exe");
  EXPECT_EQ(ReadWholeFile(book).substr(0, 21), "MZ player image bytes");
  for (const char* name : {"book.swf", "ExeConfig.xml", "pages/p1.png", "empty.txt"}) {
    auto stream = payload::GetExeItemStream(name, book);
    // An empty item must still give a stream: for empty.txt the stream exists and its view has no
    // bytes. The assertion also keeps the next line from dereferencing null.
    ASSERT_TRUE(stream) << name;
    EXPECT_EQ(stream->View(), ReadWholeFile(FRoot / "book" / PathFromUtf8(name))) << name;
  }

  const TPackRun listed = RunPack({"list", book});
  EXPECT_EQ(listed.code, 0);
  // Each line holds position, size in bytes and name, parted by tabs. The order is neither plain
  // byte order, which would put ExeConfig.xml before book.swf, nor alphabetical without regard to
  // case, which would put empty.txt before ExeConfig.xml.
  EXPECT_EQ(listed.out,
            "1\t9\tbook.swf\n"
            "2\t54\tExeConfig.xml\n"
            "3\t0\tempty.txt\n"
            "4\t3000\tpages/p1.png\n");
  EXPECT_EQ(RunPack({"verify", book}).out, "ok\n");
}

// The web reader lies between the player and the payload: the payload, and
// so everything list, verify and extract see, is the same without it, and a
// book rebuilt from a book carries it once.
TEST_F(PackTest, TheWebReaderTravelsBeforeThePayloadWhichStaysTheSame) {
  const std::string block = webserve::testing::WebReaderBytes({{"page/index.html", "<p>read me</p>"}});
  const std::string player = ReadWholeFile(FRoot / "player.exe");

  const TPackRun with = BuildTo("with.exe", {}, block);
  ASSERT_EQ(with.code, 0) << with.err;
  EXPECT_NE(with.out.find("web reader " + std::to_string(block.size()) + " bytes"), std::string::npos) << with.out;
  const TPackRun without = BuildTo("without.exe", {"--no-web-reader"}, block);
  ASSERT_EQ(without.code, 0) << without.err;
  EXPECT_NE(without.out.find("no web reader"), std::string::npos) << without.out;

  const std::string withBytes = ReadWholeFile(FRoot / "with.exe"), withoutBytes = ReadWholeFile(FRoot / "without.exe");
  // Pins the whole layout: 21 bytes of player, then the block, then exactly what follows the
  // player in the book built without it. A payload that recorded its place from the start of the
  // file would differ between the two and fail here.
  EXPECT_EQ(withBytes, player + block + withoutBytes.substr(player.size()));
  const auto reader = webserve::OpenBookWebReader(FRoot / "with.exe");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Inflate(*reader->Find("page/index.html")), "<p>read me</p>");
  EXPECT_EQ(webserve::OpenBookWebReader(FRoot / "without.exe"), nullptr);
  for (const char* verb : {"list", "verify"}) {
    // Only the output is compared between the two books, so list and verify must print nothing
    // that depends on the web reader or on the file's total size.
    const TPackRun a = RunPack({verb, P("with.exe")}), b = RunPack({verb, P("without.exe")});
    EXPECT_EQ(a.code, 0) << verb << a.err;
    EXPECT_EQ(a.out, b.out) << verb;
  }

  // Here with.exe serves as the player, so its own block and payload must both be dropped before
  // new ones are added. Equality with the first build shows that neither was kept: a block kept
  // from with.exe would appear twice.
  const TPackRun again = BuildTo("again.exe", {}, block, "with.exe");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadWholeFile(FRoot / "again.exe"), withBytes);
  // The option also takes out the block that the player file already carries, instead of merely
  // adding none.
  const TPackRun stripped = BuildTo("stripped.exe", {"--no-web-reader"}, block, "with.exe");
  ASSERT_EQ(stripped.code, 0) << stripped.err;
  EXPECT_EQ(ReadWholeFile(FRoot / "stripped.exe"), withoutBytes);

  // A tool built without Ruffle says so and builds the book without.
  const TPackRun bare = BuildTo("bare.exe");
  ASSERT_EQ(bare.code, 0) << bare.err;
  // The remark goes to err while the exit code stays 0, so a script that checks only the code
  // still gets a usable book.
  EXPECT_NE(bare.err.find("carries no web reader"), std::string::npos) << bare.err;
  EXPECT_EQ(ReadWholeFile(FRoot / "bare.exe"), withoutBytes);
}

TEST_F(PackTest, RebuildingFromABookStripsItsItems) {
  ASSERT_EQ(BuildTo("first.exe").code, 0);
  // The items of first.exe must go before the same folder is packed again. Were they kept as part
  // of the player image, second.exe would hold both payloads and be longer than first.exe.
  const TPackRun again = RunPack({"build", "--player", P("first.exe"), "-o", P("second.exe"), P("book")});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadWholeFile(FRoot / "second.exe"), ReadWholeFile(FRoot / "first.exe"));
}

TEST_F(PackTest, WithoutDigestTheFlagIsClear) {
  const TPackRun built = BuildTo("plain.exe", {"--no-digest"});
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.out.find("no digest"), std::string::npos);
  const std::string bytes = ReadWholeFile(FRoot / "plain.exe");
  // The flag sits nine bytes from the end, with eight bytes after it, so this line depends on the
  // layout of the book's tail. Without a digest verify still has to succeed, as the next check
  // shows.
  EXPECT_EQ(bytes[bytes.size() - 9], '\0');
  EXPECT_EQ(RunPack({"verify", P("plain.exe")}).code, 0);
}

TEST_F(PackTest, RefusesBadInputAndWritesNothing) {
  struct Case {
    const char* what;
    // A function and not a ready list, so that the paths are formed after the loop has called
    // SetUp and set FRoot.
    std::function<std::vector<std::string>(PackTest&)> args;
    // May be nullptr, when the folder is used just as SetUp leaves it.
    std::function<void(PackTest&)> prepare;
    const char* says;
  };
  // Shared by the cases whose command line is in order and whose fault lies in a file that prepare
  // adds. No --codepage is given, so the refusal that names code page 1252 also shows which one is
  // the default.
  const auto build = [](PackTest& t) {
    return std::vector<std::string>{"build", "--player", t.P("player.exe"), "-o", t.P("out.exe"), t.P("book")};
  };
  const Case cases[] = {
      {"missing player",
       [](PackTest& t) {
         return std::vector<std::string>{"build", "--player", t.P("nope.exe"), "-o", t.P("out.exe"), t.P("book")};
       },
       nullptr, "cannot read"},
      {"missing folder",
       [](PackTest& t) {
         return std::vector<std::string>{"build", "--player", t.P("player.exe"), "-o", t.P("out.exe"), t.P("nope")};
       },
       nullptr, "is not a folder"},
      {"equals sign in a name", build,
       [](PackTest& t) { WriteWholeFile(t.FRoot / "book" / "a=b.txt", "x"); }, "cannot carry"},
      {"name outside the code page", build,
       [](PackTest& t) { WriteWholeFile(t.FRoot / "book" / PathFromUtf8("\xE6\x97\xA5.txt"), "x"); },
       "code page 1252"},
      {"output is the player",
       [](PackTest& t) {
         return std::vector<std::string>{"build", "--player", t.P("player.exe"), "-o", t.P("player.exe"),
                                         t.P("book")};
       },
       nullptr, "is the player"},
      {"output is one of the items",
       [](PackTest& t) {
         return std::vector<std::string>{"build", "--player", t.P("player.exe"), "-o", t.P("book/book.swf"),
                                         t.P("book")};
       },
       nullptr, "one of the book's files"},
  };
  for (const Case& c : cases) {
    // Each case needs a folder without the files of earlier ones: a=b.txt left in place would get
    // the next case refused for the wrong reason.
    SetUp();
    if (c.prepare) c.prepare(*this);
    // Read after prepare and before the run, so that the case whose output is the player itself
    // can show that the player was not overwritten.
    const auto before = ReadWholeFile(FRoot / "player.exe");
    const TPackRun run = RunPack(c.args(*this));
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe")) << c.what;
    // Looks for leftovers beside the output as well: rfind with position 0 returns 0 only for a
    // name that begins with out.exe, so a partial file called out.exe.tmp, say, would fail the
    // case.
    for (const fs::directory_entry& e : fs::directory_iterator(FRoot))
      EXPECT_NE(e.path().filename().string().rfind("out.exe", 0), 0u) << c.what << ": " << e.path();
    EXPECT_EQ(ReadWholeFile(FRoot / "player.exe"), before) << c.what;
  }
}

#ifndef _WIN32
// Both names exist only where the file system tells letter case apart. The
// player pairs letters by the book's code page.
TEST_F(PackTest, RefusesNamesThatDifferOnlyInLetterCase) {
  // The last row guards against pairing letters by the wrong page. In 1251 the two names are
  // stored with the bytes 9F and FF, two unrelated letters, so the book is accepted; folding those
  // bytes by 1252 would make them one letter and refuse it.
  const struct {
    const char* codePage;
    const char* a;
    const char* b;
    bool refused;
  } cases[] = {
      {"1252", "Page.png", "page.PNG", true},
      {"1252", "\xC3\x89t\xC3\xA9.png", "\xC3\xA9t\xC3\xA9.png", true},  // Été, été
      {"1252", "\xC5\xA0.png", "\xC5\xA1.png", true},                    // Š, š
      {"1251", "\xD0\x96.png", "\xD0\xB6.png", true},                    // Ж, ж
      {"1251", "\xD1\x9F.png", "\xD1\x8F.png", false},                   // џ, я: 1252's Ÿ, ÿ bytes
  };
  for (const auto& c : cases) {
    // Removes the pair of the row before, which would otherwise be refused again, or have no place
    // in this row's code page.
    SetUp();
    WriteWholeFile(FRoot / "book" / PathFromUtf8(c.a), "1");
    WriteWholeFile(FRoot / "book" / PathFromUtf8(c.b), "2");
    const TPackRun run = BuildTo("out.exe", {"--codepage", c.codePage});
    EXPECT_EQ(run.code, c.refused ? 1 : 0) << c.a << " " << c.b << ": " << run.err;
    if (c.refused) {
      EXPECT_NE(run.err.find("differ only in letter case"), std::string::npos) << run.err;
    }
  }
}

// A sparse file stands in for a very large page.
TEST_F(PackTest, RefusesBooksOfTwoGigabytes) {
  const fs::path huge = FRoot / "book" / "huge.bin";
  // resize_file needs a file that exists, so an empty one is made first.
  WriteWholeFile(huge, "");
  // This is 2147483392 bytes, 256 short of 2 GiB, so the file alone stays under the limit. The
  // other items add 9 + 54 + 3000 = 3063 bytes and take the sum past it.
  fs::resize_file(huge, 0x7FFFFF00);
  const TPackRun run = BuildTo("out.exe");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("2 GiB"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
}
#endif

TEST_F(PackTest, CodePageChoosesHowNamesAreWritten) {
  WriteWholeFile(FRoot / "book" / PathFromUtf8("\xC3\x84pfel.png"), "apple");  // Äpfel
  ASSERT_EQ(BuildTo("out.exe").code, 0);
  // The reader is asked for the name as it is stored, one byte C4 for the letter, while list turns
  // the stored name back into UTF-8, as the check after this one shows.
  auto stream = payload::GetExeItemStream("\xC4pfel.png", P("out.exe"));  // Windows-1252 bytes
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->View(), "apple");
  EXPECT_NE(RunPack({"list", P("out.exe")}).out.find("\xC3\x84pfel.png"), std::string::npos);

  EXPECT_EQ(BuildTo("cyrillic.exe", {"--codepage", "1251"}).code, 1);  // no Ä in 1251
  // Has to go before the 1251 build below can succeed. From here on the roles are swapped: the new
  // name fits 1251 and is refused under the default 1252.
  fs::remove(FRoot / "book" / PathFromUtf8("\xC3\x84pfel.png"));
  WriteWholeFile(FRoot / "book" / PathFromUtf8("\xD0\x96.png"), "zhe");  // Ж, not in 1252
  EXPECT_EQ(BuildTo("latin.exe").code, 1);
  ASSERT_EQ(BuildTo("cyrillic.exe", {"--codepage", "1251"}).code, 0);
  auto zhe = payload::GetExeItemStream("\xC6.png", P("cyrillic.exe"));  // Ж in Windows-1251
  ASSERT_TRUE(zhe);
  EXPECT_EQ(zhe->View(), "zhe");
}

// A book that is cut short, damaged or no book at all is named, and its
// reader told in plain words what is wrong and what to do, by every command
// that reads a book; the reader's own message follows.
TEST_F(PackTest, ADamagedBookIsNamedAndExplained) {
  ASSERT_EQ(BuildTo("out.exe").code, 0);
  const std::string bytes = ReadWholeFile(FRoot / "out.exe");
  std::string flipped = bytes;
  // The player takes bytes 0 to 20, so offset 30 lies in the payload. The length stays the same,
  // which leaves the digest to notice the change.
  flipped[30] ^= 1;  // an item's byte
  WriteWholeFile(FRoot / "flipped.exe", flipped);
  // Losing the last 7 bytes spoils the tail by which a book is recognised, so this fails earlier
  // than the flipped byte does and with another message.
  WriteWholeFile(FRoot / "short.exe", bytes.substr(0, bytes.size() - 7));
  const struct {
    const char* book;
    std::vector<std::string> says;
  } cases[] = {
      {"flipped.exe", {"flipped.exe is damaged: the files it carries no longer match", "Copy it again",
                       "(Content Valid failed!)"}},
      {"short.exe", {"short.exe is damaged or incomplete", "cut short", "Copy it again",
                     "(Can not find extent section)"}},
      {"player.exe", {"player.exe is damaged or incomplete", "or it is no book at all"}},
      {"missing.exe", {"cannot find the book " + P("missing.exe") + ": check its name and folder"}},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list", P(c.book)}, {"verify", P(c.book)}, {"extract", P(c.book), P("copy")}}) {
      SCOPED_TRACE(command[0] + " " + c.book);
      const TPackRun run = RunPack(command);
      EXPECT_EQ(run.code, 1);
      for (const std::string& says : c.says) EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
      // extract must reject the book before it creates its target folder. The target is the same
      // for every row, so a folder left by one would show in the next.
      EXPECT_FALSE(fs::exists(FRoot / "copy"));
    }
  }
}

TEST_F(PackTest, ExtractWritesTheItemsBack) {
  ASSERT_EQ(BuildTo("out.exe").code, 0);
  // Neither copy nor copy/pages exists yet, so extract has to create both the target and the
  // subfolders that item names call for.
  const TPackRun run = RunPack({"extract", P("out.exe"), P("copy")});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* name : {"book.swf", "ExeConfig.xml", "pages/p1.png", "empty.txt"})
    EXPECT_EQ(ReadWholeFile(FRoot / "copy" / PathFromUtf8(name)), ReadWholeFile(FRoot / "book" / PathFromUtf8(name)))
        << name;
}

TEST_F(PackTest, ExtractRefusesNamesThatLeaveTheFolder) {
  // Some of these leave the folder only once resolved: a/../../evil steps into a and then out
  // twice. Backslashes and a drive letter are refused on every system, and a//b is refused for its
  // empty part although it would stay inside.
  for (const char* name : {"../evil.txt", "/etc/evil", "a/../../evil", "C:\\evil", "a\\..\\..\\evil", "a//b"}) {
    // The good item comes first on purpose: if names were checked one at a time while writing,
    // ok.txt would already be on disk when the bad name is met. All names must therefore pass
    // before the first write.
    WriteWholeFile(FRoot / "bad.exe", foliant::payload::testing::NamedBookBytes({{"ok.txt", "fine"}, {name, "evil"}}));
    const TPackRun run = RunPack({"extract", P("bad.exe"), P("out")});
    EXPECT_EQ(run.code, 1) << name;
    EXPECT_FALSE(fs::exists(FRoot / "out" / "ok.txt")) << name;  // nothing written at all
    // This is where ../evil.txt would land when resolved from out.
    EXPECT_FALSE(fs::exists(FRoot / "evil.txt")) << name;
  }
}

// Of several names the player takes for one, by the book's code page, only
// the first is reachable and only it is written.
TEST_F(PackTest, ExtractWritesOneFileForNamesThePlayerTakesForOne) {
  // The same bytes pair differently by page: 80 and 90 are one letter in two cases in 1251 but not
  // in 1252, while 9F and FF are a pair in 1252 and not in 1251.
  const struct {
    const char* codePage;
    const char* first;   // in the code page
    const char* second;
    const char* firstUtf8;
    const char* secondUtf8;  // nullptr: the same name for the player
  } cases[] = {
      {"1252", "\xC9.txt", "\xE9.txt", "\xC3\x89.txt", nullptr},                  // É, é
      {"1251", "\x80.txt", "\x90.txt", "\xD0\x82.txt", nullptr},                  // Ђ, ђ
      {"1251", "\x9F.txt", "\xFF.txt", "\xD1\x9F.txt", "\xD1\x8F.txt"},          // џ, я
  };
  for (const auto& c : cases) {
    SetUp();
    WriteWholeFile(FRoot / "two.exe",
                            foliant::payload::testing::NamedBookBytes({{c.first, "first"}, {c.second, "second"}}));
    const TPackRun run = RunPack({"extract", "--codepage", c.codePage, P("two.exe"), P("out")});
    ASSERT_EQ(run.code, 0) << c.firstUtf8 << ": " << run.err;
    // The output starts with the number of files written. Where the second name is the same for
    // the player, this count is what shows that it was not written.
    EXPECT_EQ(run.out.substr(0, 2), c.secondUtf8 ? "2 " : "1 ") << c.firstUtf8;
    // Must hold the first item's text even on a file system that ignores letter case, where
    // writing the second item would replace it.
    EXPECT_EQ(ReadWholeFile(FRoot / "out" / PathFromUtf8(c.firstUtf8)), "first") << c.firstUtf8;
    if (c.secondUtf8) {
      EXPECT_EQ(ReadWholeFile(FRoot / "out" / PathFromUtf8(c.secondUtf8)), "second") << c.secondUtf8;
    }
  }
}

// Windows would write "aux.png" to a device and "p1.png." as "p1.png";
// elsewhere these are ordinary names.
TEST_F(PackTest, ExtractRefusesNamesWindowsCannotHold) {
  // A device name counts whatever its extension, folder or letter case, hence aux.png,
  // pages/CON.txt and Com1.swf. The rule for endings applies to folders too: "pages /p1.png" has a
  // space at the end of its first part.
  for (const char* name : {"aux.png", "pages/CON.txt", "Com1.swf", "p1.png.", "pages /p1.png"}) {
    SetUp();
    WriteWholeFile(FRoot / "odd.exe", foliant::payload::testing::NamedBookBytes({{"ok.txt", "fine"}, {name, "odd"}}));
    const TPackRun run = RunPack({"extract", P("odd.exe"), P("out")});
    if (kWindowsFileNames) {
      EXPECT_EQ(run.code, 1) << name;
      EXPECT_NE(run.err.find("Windows"), std::string::npos) << name << ": " << run.err;
      EXPECT_FALSE(fs::exists(FRoot / "out" / "ok.txt")) << name;  // nothing written at all
    } else {
      ASSERT_EQ(run.code, 0) << name << ": " << run.err;
      EXPECT_EQ(ReadWholeFile(FRoot / "out" / PathFromUtf8(name)), "odd") << name;
    }
  }
}

TEST_F(PackTest, ExtractNeverWritesThroughALink) {
  ASSERT_EQ(BuildTo("out.exe").code, 0);
  fs::create_directories(FRoot / "copy");
  fs::create_directories(FRoot / "elsewhere");
  std::error_code ec;
  // Extracting pages/p1.png would follow this link and put the file in elsewhere. Making links can
  // need a privilege on Windows, so a failure here skips the test.
  fs::create_directory_symlink(FRoot / "elsewhere", FRoot / "copy" / "pages", ec);
  if (ec || !IsLink(FRoot / "copy" / "pages")) GTEST_SKIP() << "this system makes no links here";
  const TPackRun run = RunPack({"extract", P("out.exe"), P("copy")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("is a link"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(FRoot / "elsewhere"));
  // book.swf is the first item and the one under pages the last, so its absence shows that links
  // are looked for before anything is written.
  EXPECT_FALSE(fs::exists(FRoot / "copy" / "book.swf"));  // nothing written at all
}

// Our players as they ship beside the tool, of different sizes.
class OurPlayersTest : public PackTest {
 public:
  // The images are 16 and 32 bytes long, so a payload starts at a different offset in each book.
  void SetUp() override {
    PackTest::SetUp();
    fs::create_directories(FRoot / "tool");
    WriteWholeFile(FRoot / "tool" / "foliant32.exe", "MZ 32-bit player");
    WriteWholeFile(FRoot / "tool" / "foliant64.exe", "MZ 64-bit player, a longer image");
  }
  TPackRun BuildWith(std::vector<std::string> options, const std::string& out) {
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& a : {std::string("-o"), P(out), P("book")}) args.push_back(a);
    return RunPack(args, FRoot / "tool");
  }
};

// Without --player, build takes one of our players from the tool's folder:
// the 32-bit one unless --arch says 64.
TEST_F(OurPlayersTest, ArchChoosesThePlayerBesideTheTool) {
  const struct {
    std::vector<std::string> options;
    fs::path player;
  } cases[] = {
      {{}, "tool/foliant32.exe"},
      {{"--arch", "32"}, "tool/foliant32.exe"},
      {{"--arch", "64"}, "tool/foliant64.exe"},
      {{"--player", P("player.exe")}, "player.exe"},
  };
  // The folder is not reset between rows, so from the second one on build must also replace an
  // out.exe that is already there.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const TPackRun built = BuildWith(c.options, "out.exe");
    ASSERT_EQ(built.code, 0) << built.err;
    const std::string player = ReadWholeFile(FRoot / c.player);
    EXPECT_EQ(ReadWholeFile(FRoot / "out.exe").substr(0, player.size()), player);
    EXPECT_EQ(RunPack({"verify", P("out.exe")}).out, "ok\n");
  }
}

// The payload does not depend on the player it follows: a book built on
// either player lists, verifies and reads the same, byte for byte.
TEST_F(OurPlayersTest, ABookReadsTheSameOnEitherPlayer) {
  ASSERT_EQ(BuildWith({"--arch", "32"}, "book32.exe").code, 0);
  ASSERT_EQ(BuildWith({"--arch", "64"}, "book64.exe").code, 0);
  const std::string book32 = ReadWholeFile(FRoot / "book32.exe");
  const std::string book64 = ReadWholeFile(FRoot / "book64.exe");
  const size_t player32 = ReadWholeFile(FRoot / "tool" / "foliant32.exe").size();
  const size_t player64 = ReadWholeFile(FRoot / "tool" / "foliant64.exe").size();
  EXPECT_EQ(book32.substr(player32), book64.substr(player64)) << "the payloads differ";
  EXPECT_EQ(RunPack({"list", P("book32.exe")}).out, RunPack({"list", P("book64.exe")}).out);
  for (const char* name : {"book.swf", "ExeConfig.xml", "pages/p1.png", "empty.txt"}) {
    auto on32 = payload::GetExeItemStream(name, P("book32.exe"));
    auto on64 = payload::GetExeItemStream(name, P("book64.exe"));
    ASSERT_TRUE(on32 && on64) << name;
    EXPECT_EQ(on32->View(), on64->View()) << name;
  }
}

TEST_F(OurPlayersTest, RefusesWhatItCannotChoose) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::function<void(OurPlayersTest&)> prepare;
    // 2 when the options themselves are wrong, 1 when they are fine but the player they lead to is
    // not on disk.
    int code;
    std::string says;
  } cases[] = {
      {"an arch of ours there is not", {"--arch", "16"}, nullptr, 2, "--arch is 32 or 64"},
      {"both ways of choosing", {"--arch", "64", "--player", P("player.exe")}, nullptr, 2, "exclude each other"},
      {"our player missing", {"--arch", "64"},
       [](OurPlayersTest& t) { fs::remove(t.FRoot / "tool" / "foliant64.exe"); }, 1,
       Utf8FromPath(FRoot / "tool" / "foliant64.exe")},
      {"the default missing", {}, [](OurPlayersTest& t) { fs::remove(t.FRoot / "tool" / "foliant32.exe"); }, 1,
       "--player"},
  };
  for (const auto& c : cases) {
    // Puts back the player that an earlier row removed. The expected path of foliant64.exe was
    // formed before this call, so FreshTestFolder must return the same folder again.
    SetUp();
    if (c.prepare) c.prepare(*this);
    const TPackRun run = BuildWith(c.options, "out.exe");
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe")) << c.what;
  }
}

TEST(PackCommand, EveryVerbHasHelp) {
  for (const char* verb : {"build", "list", "verify", "extract"}) {
    const TPackRun run = RunPack({verb, "--help"});
    EXPECT_EQ(run.code, 0) << verb;
    EXPECT_NE(run.out.find(std::string("usage: foliant-pack ") + verb), std::string::npos) << verb;
  }
  EXPECT_EQ(RunPack({"--help"}).code, 0);
  EXPECT_EQ(RunPack({}).code, 2);
  EXPECT_EQ(RunPack({"frobnicate"}).code, 2);
  EXPECT_EQ(RunPack({"build", "--colour"}).code, 2);
  EXPECT_EQ(RunPack({"list"}).code, 2);
  // The code page is turned down before the book is looked for: a book that cannot be found gives
  // 1, not 2.
  EXPECT_EQ(RunPack({"list", "--codepage", "99999", "x.exe"}).code, 2);
}

TEST(SafeRelativeName, KeepsPlainRelativePathsOnly) {
  EXPECT_EQ(SafeRelativeName("pages/p1.png"), "pages/p1.png");
  EXPECT_EQ(SafeRelativeName("book.swf"), "book.swf");
  // Parts are refused, not resolved: "a/.." and "a/./b" would stay inside the folder and still
  // give nullopt, and "a/" fails for its empty last part.
  for (const char* bad : {"", "/abs", "..", "../x", "a/..", "a/./b", "a//b", "a/", "C:x", "a\\b"})
    EXPECT_EQ(SafeRelativeName(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace foliant::pack
