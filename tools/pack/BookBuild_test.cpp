// Building a book from a folder and a player that someone else laid out:
// links, odd players, code pages and names the player could not look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "base/ByteOrder.h"
#include "base/ReadOnlyFile.h"
#include "base/CodePage.h"
#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "payload/ExeItems.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/DropFolder.h"
#include "tools/pack/resources/PeChecksum.h"
#include "tools/pack/resources/PeImage.h"
#include "tools/pack/resources/testing/IconFixture.h"
#include "tools/pack/resources/testing/PeFixture.h"
#include "tools/pack/testing/PackRun.h"
#include "webserve/WebReader.h"
#include "webserve/testing/WebReaderBytes.h"

#include <zlib.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

using testing::RunPack;
using testing::TPackRun;

// A scratch folder with a player, a book folder and a folder beside it.
class BookBuildTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("build-test");
    fs::create_directories(FRoot / "book" / "pages");
    fs::create_directories(FRoot / "beside");
    WriteWholeFile(FRoot / "player.exe", "MZ player image bytes");
    WriteWholeFile(FRoot / "book" / "book.swf", "FWS\x05movie");
    WriteWholeFile(FRoot / "book" / "ExeConfig.xml", "<ExeConfig/>");
    WriteWholeFile(FRoot / "book" / "pages" / "p1.png", "page one");
    WriteWholeFile(FRoot / "beside" / "secret.txt", "not for the book");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::string P(const fs::path& relative) const { return Utf8FromPath(FRoot / relative); }
  TPackRun Build(const std::vector<std::string>& extra = {}, const fs::path& player = "player.exe") {
    std::vector<std::string> args = {"build", "--player", P(player), "-o", P("out.exe")};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(P("book"));
    return RunPack(args);
  }
  // False when this system makes no symbolic links here.
  bool Link(const fs::path& target, const fs::path& at) {
    std::error_code ec;
    fs::create_symlink(target, FRoot / "book" / at, ec);
    return !ec;
  }
  std::vector<std::string> ItemNames() {
    std::vector<std::string> names;
    for (const TSourceFile& file : CollectSourceFiles(FRoot / "book", kDefaultCodePage)) names.push_back(file.Utf8Name);
    return names;
  }

  fs::path FRoot;
};

// A file reached through a link is packed under the link's own path, as
// zip and tar -h do, wherever the link leads; a folder link is followed.
TEST_F(BookBuildTest, PacksWhatALinkLeadsToUnderTheLinksName) {
  const struct {
    const char* link;
    const char* target;  // relative to the link's folder
    const char* item;
    const char* holds;
  } cases[] = {
      {"leak.txt", "../beside/secret.txt", "leak.txt", "not for the book"},
      {"cover.png", "pages/p1.png", "cover.png", "page one"},  // a second name for a file of the book
      {"pages/p2.png", "p1.png", "pages/p2.png", "page one"},
      {"more", "../beside", "more/secret.txt", "not for the book"},
      {"again", "pages", "again/p1.png", "page one"},  // a folder of the book, but not one it lies in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    SetUp();
    if (!Link(c.target, c.link)) GTEST_SKIP() << "this system makes no links here";
    const TPackRun run = Build();
    EXPECT_EQ(run.code, 0) << run.err;
    auto item = payload::GetExeItemStream(c.item, P("out.exe"));
    EXPECT_EQ(item ? std::string(item->View()) : "(no item)", c.holds);
    auto page = payload::GetExeItemStream("pages/p1.png", P("out.exe"));
    EXPECT_EQ(page ? std::string(page->View()) : "(no item)", "page one");
    if (run.code != 0) continue;
    for (const std::string& name : ItemNames()) {
      EXPECT_EQ(name.find(".."), std::string::npos) << name;
      EXPECT_NE(name.front(), '/') << name;
    }
  }
}

TEST_F(BookBuildTest, RefusesLinksThatLeadNowhereOrLoop) {
  const struct {
    const char* link;
    std::string target;
    const char* says;
  } cases[] = {
      {"gone.png", "missing.png", "the link gone.png leads to nothing"},
      {"pages/up", "..", "the link pages/up leads back into a folder it lies in"},
      {"pages/self", ".", "the link pages/self leads back into a folder it lies in"},
      {"pages/top", P("book"), "the link pages/top leads back into a folder it lies in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    SetUp();
    if (!Link(c.target, c.link)) GTEST_SKIP() << "this system makes no links here";
    const TPackRun run = Build();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
  }
}

// The player is checked by its type before anything opens it.
TEST_F(BookBuildTest, ThePlayerIsANonEmptyRegularFile) {
  struct Case {
    const char* what;
    std::string player;  // relative to the scratch folder, or absolute
    const char* says;
  };
  WriteWholeFile(FRoot / "empty.exe", "");
  fs::create_directories(FRoot / "folder.exe");
  std::vector<Case> cases = {
      {"an empty file", "empty.exe", "is empty"},
      {"a folder", "folder.exe", "is not a regular file"},
  };
#ifndef _WIN32
  // A build that opened the FIFO would wait for a writer for ever; this
  // test holds one open so that such a build fails instead of hanging.
  ASSERT_EQ(::mkfifo((FRoot / "fifo.exe").c_str(), 0600), 0);
  const int writer = ::open((FRoot / "fifo.exe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  cases.push_back({"a FIFO", "fifo.exe", "is not a regular file"});
  if (fs::exists("/dev/zero")) cases.push_back({"a device", "/dev/zero", "is not a regular file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path player = FRoot / c.player;  // an absolute one stays as it is
    const TPackRun run = Build({}, player);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("the player " + Utf8FromPath(player) + " " + c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
  }
#ifndef _WIN32
  ::close(writer);
#endif

  std::error_code ec;
  fs::create_symlink(FRoot / "player.exe", FRoot / "linked.exe", ec);
  if (!ec) {
    const TPackRun linked = Build({}, "linked.exe");
    EXPECT_EQ(linked.code, 0) << "a link to a player will do: " << linked.err;
  }
}

// Progress counts the book's file bytes up to their sum; a build stopped
// by it, at the first report or halfway through, leaves nothing in the
// output's folder, and a book already at the output stays as it was.
TEST_F(BookBuildTest, ProgressReportsTheFilesBytesAndCancellingLeavesNothing) {
  WriteWholeFile(FRoot / "book" / "pages" / "big.bin", std::string(3 << 20, 'x'));  // three copy chunks
  int64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(FRoot / "book"))
    if (entry.is_regular_file()) total += static_cast<int64_t>(entry.file_size());
  TBuildOptions options;
  options.Player = FRoot / "player.exe";
  options.Output = FRoot / "out.exe";
  options.SourceDir = FRoot / "book";
  std::vector<std::pair<int64_t, int64_t>> told;
  options.Progress = [&](int64_t done, int64_t all) {
    told.emplace_back(done, all);
    return true;
  };
  BuildBook(options);
  ASSERT_GE(told.size(), 4u);
  EXPECT_EQ(told.front(), std::make_pair(int64_t{0}, total));
  EXPECT_EQ(told.back(), std::make_pair(total, total));
  for (size_t i = 1; i < told.size(); ++i) EXPECT_LE(told[i - 1].first, told[i].first);
  const std::string made = ReadWholeFile(FRoot / "out.exe");

  for (const int64_t stopAt : {int64_t{0}, total / 2}) {
    SCOPED_TRACE(stopAt);
    options.Progress = [&](int64_t done, int64_t) { return done < stopAt; };
    EXPECT_THROW(BuildBook(options), EBuildCancelled);
    EXPECT_EQ(ReadWholeFile(FRoot / "out.exe"), made);
    options.Output = FRoot / "new.exe";
    EXPECT_THROW(BuildBook(options), EBuildCancelled);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(FRoot)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"beside", "book", "out.exe", "player.exe"}));
    options.Output = FRoot / "out.exe";
  }
}

// Only the ANSI code pages of Windows: an EBCDIC page writes letters as
// bytes that mean "=" or a line break in the directory.
TEST(CodePageOption, EveryCommandTakesOnlyAnAnsiCodePage) {
  const std::vector<std::vector<std::string>> commands = {
      {"build", "--player", "p.exe", "-o", "x.exe", "dir"}, {"list", "x.exe"}, {"extract", "x.exe", "dir"}};
  for (const auto& command : commands) {
    for (const char* page : {"500", "875", "1026", "437", "20127", "0", "-1252"}) {
      std::vector<std::string> args = command;
      args.insert(args.begin() + 1, {"--codepage", page});
      const TPackRun run = RunPack(args);
      EXPECT_EQ(run.code, 2) << command[0] << " " << page;
      EXPECT_NE(run.err.find(kAnsiCodePageNeeded), std::string::npos) << command[0] << " " << page << ": " << run.err;
    }
  }
  for (unsigned page : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    EXPECT_TRUE(IsAnsiCodePage(page)) << page;
    EXPECT_TRUE(Utf8ToCodePage("a", page)) << page << " is unknown to this system";
    const TPackRun run = RunPack({"list", "--codepage", std::to_string(page), "missing.exe"});
    EXPECT_EQ(run.code, 1) << page << ": " << run.err;  // past the option, failing on the book
  }
}

#ifndef _WIN32
// Names only this system can hold: "\" and ":" are path separators to
// Windows, where extract and serve could not give them back.
TEST_F(BookBuildTest, RefusesNamesThePlayerCannotLookUp) {
  const struct {
    const char* codePage;
    const char* name;
    const char* says;
  } cases[] = {
      {"1252", "a\\b.png", "the name a\\b.png holds \"\\\" or \":\""},
      {"1252", "pages/a:b.png", "the name pages/a:b.png holds \"\\\" or \":\""},
      {"932", "\xE3\x82\xBD\\.png", "holds \"\\\" or \":\""},            // ソ\.png
      {"932", "\xC2\xA5.png", "cannot be written in code page 932"},     // ¥, which would come out as "\"
      {"932", "\xE3\x80\x9C.png", "cannot be written in code page 932"},  // 〜, which would come back as ～
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteWholeFile(FRoot / "book" / PathFromUtf8(c.name), "x");
    const TPackRun run = Build({"--codepage", c.codePage});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
  }
}

// The checks after conversion, where no ANSI code page can reach them.
TEST_F(BookBuildTest, ChecksTheNameOnceMoreInTheCodePagesBytes) {
  for (const char* name : {"a\xC2\x8E.png", "a\x15.png"}) {  // 0A and 3D in code page 500
    SetUp();
    WriteWholeFile(FRoot / "book" / PathFromUtf8(name), "x");
    try {
      CollectSourceFiles(FRoot / "book", 500);
      ADD_FAILURE() << name << " was taken";
    } catch (const EPackError& e) {
      EXPECT_NE(std::string(e.what()).find("a line break in code page 500"), std::string::npos) << e.what();
    }
  }
}
#endif

// In 932, 936 and 950 the byte 5C is also the second byte of double-byte
// characters; such names are no "\" and build.
TEST_F(BookBuildTest, DoubleByteNamesEndingIn5CBuild) {
  const struct {
    const char* codePage;
    const char* utf8;
    const char* narrow;
  } cases[] = {
      {"932", "\xE3\x82\xBD.png", "\x83\x5C.png"},          // ソ
      {"932", "pages/\xE8\xA1\xA8.png", "pages/\x95\x5C.png"},  // 表
      {"950", "\xE5\x8A\x9F.png", "\xA5\x5C.png"},          // 功
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    SetUp();
    WriteWholeFile(FRoot / "book" / PathFromUtf8(c.utf8), "double");
    const TPackRun run = Build({"--codepage", c.codePage});
    ASSERT_EQ(run.code, 0) << run.err;
    auto item = payload::GetExeItemStream(c.narrow, P("out.exe"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->View(), "double");
    EXPECT_NE(RunPack({"list", "--codepage", c.codePage, P("out.exe")}).out.find(c.utf8), std::string::npos);
  }
}

}  // namespace
}  // namespace foliant::pack

namespace foliant::pack {
namespace {

using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;
using resources::TResourceKey;
using resources::testing::MakeIconFile;
using resources::testing::MakePeImage;
using resources::testing::TPeFixture;
using testing::RunPack;
using testing::TPackRun;

// A book with its own icon and version texts, on a player laid out as ours
// are (resources, then the relocations and a debug link).
class BookResourcesBuildTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("resources-build");
    fs::create_directories(FRoot / "book");
    WriteWholeFile(FRoot / "player.exe", MakePeImage(TPeFixture()));
    WriteWholeFile(FRoot / "book" / "book.swf", "FWS\x05movie");
    WriteWholeFile(FRoot / "book" / "ExeConfig.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>Die B\xC3\xBC" "cher\tA</ExeCaption>"
                   "</ExeConfig>");
    WriteWholeFile(FRoot / "book" / "page.png", std::string(5000, 'p'));
    WriteWholeFile(FRoot / "three.ico", MakeIconFile({{16, false}, {32, false}, {256, true}}));
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::string P(const fs::path& relative) const { return Utf8FromPath(FRoot / relative); }
  TPackRun Build(const std::vector<std::string>& extra, const std::string& player = "player.exe") {
    std::vector<std::string> args = {"build", "--player", P(player), "-o", P("out.exe")};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(P("book"));
    return RunPack(args);
  }

  fs::path FRoot;
};

TEST_F(BookResourcesBuildTest, BuildsWithTheIconAndVersionTextsAndThePayloadAsItWas) {
  const TPackRun plain = Build({});
  ASSERT_EQ(plain.code, 0) << plain.err;
  const std::string plainBook = ReadWholeFile(FRoot / "out.exe");
  const size_t playerSize = ReadWholeFile(FRoot / "player.exe").size();

  const TPackRun run = Build({"--icon", P("three.ico"), "--version", "1.2.3.4", "--company", "Example\nBooks",
                              "--copyright", "\xC2\xA9 2026"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string book = ReadWholeFile(FRoot / "out.exe");
  EXPECT_EQ(book.substr(book.size() - (plainBook.size() - playerSize)), plainBook.substr(playerSize))
      << "the payload changed";
  EXPECT_EQ(RunPack({"verify", P("out.exe")}).out, "ok\n");
  // The header's checksum is the whole book's, payload and all.
  const size_t checksumAt = resources::TPeImage(book).ChecksumOffset();
  EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(book.data()) + checksumAt),
            resources::PeChecksum(book, checksumAt));
  EXPECT_NE(resources::PeChecksum(book, checksumAt), resources::PeChecksum(book.substr(0, playerSize), checksumAt));
  auto page = payload::GetExeItemStream("page.png", P("out.exe"));
  EXPECT_EQ(page ? std::string(page->View()) : "(no item)", std::string(5000, 'p'));

  const TPackRun listed = RunPack({"list", P("out.exe")});
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "# icon 16x16 32x32 256x256\n"
            "# version 1.2.3.4\n"
            "# Comments\tFoliant book player\n"
            "# CompanyName\tExample\\nBooks\n"
            "# FileDescription\tDie B\xC3\xBC" "cher\\tA\n"
            "# FileVersion\t1.2.3.4\n"
            "# InternalName\tout.exe\n"
            "# LegalCopyright\t\xC2\xA9 2026\n"
            "# OriginalFilename\tout.exe\n"
            "# ProductName\tDie B\xC3\xBC" "cher\\tA\n"
            "# ProductVersion\t1.2.3.4\n"
            "1\t9\tbook.swf\n"
            "2\t99\tExeConfig.xml\n"
            "3\t5000\tpage.png\n");

  // Rebuilt from the book, with a description of its own: the old items go,
  // the icon stays.
  fs::rename(FRoot / "out.exe", FRoot / "old.exe");
  ASSERT_EQ(Build({"--description", "Read me"}, "old.exe").code, 0);
  const std::string again = RunPack({"list", P("out.exe")}).out;
  EXPECT_NE(again.find("# icon 16x16 32x32 256x256\n# version 1.0.0.0\n"), std::string::npos) << again;
  EXPECT_NE(again.find("# FileDescription\tRead me\n"), std::string::npos) << again;
  EXPECT_NE(again.find("# ProductName\tDie B\xC3\xBC" "cher\\tA\n"), std::string::npos) << again;
  EXPECT_EQ(again.find("CompanyName"), std::string::npos) << again;

  // A book without a caption is named by its file.
  WriteWholeFile(FRoot / "book" / "ExeConfig.xml", "<ExeConfig><ExeCaption></ExeCaption></ExeConfig>");
  fs::remove(FRoot / "out.exe");
  ASSERT_EQ(Build({"--version", "2.0.0.0"}).code, 0);
  const std::string unnamed = RunPack({"list", P("out.exe")}).out;
  EXPECT_NE(unnamed.find("# FileDescription\tout\n"), std::string::npos) << unnamed;
  EXPECT_NE(unnamed.find("# ProductName\tout\n"), std::string::npos) << unnamed;
}

// Without options the book still names itself, not the player: its caption,
// its file name, and the version ExeConfig.xml gives (else 1.0.0.0);
// --version wins over ExeConfig.xml.
TEST_F(BookResourcesBuildTest, TheBookNamesItselfWithoutOptions) {
  const struct {
    const char* what;
    const char* configVersion;  // ExeVersion's text; none: no element
    std::vector<std::string> options;
    const char* version;
  } cases[] = {
      {"no version anywhere", nullptr, {}, "1.0.0.0"},
      {"ExeConfig.xml's version", "2.5.0.7", {}, "2.5.0.7"},
      {"--version over ExeConfig.xml's", "2.5.0.7", {"--version", "3.0.0.0"}, "3.0.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string config = "<ExeConfig><ExeCaption>Sea Birds</ExeCaption>";
    if (c.configVersion) config += std::string("<ExeVersion>") + c.configVersion + "</ExeVersion>";
    WriteWholeFile(FRoot / "book" / "ExeConfig.xml", config + "</ExeConfig>");
    std::vector<std::string> args = {"build", "--player", P("player.exe"), "-o", P("Sea Birds.exe")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(P("book"));
    const TPackRun run = RunPack(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string listed = RunPack({"list", P("Sea Birds.exe")}).out;
    const std::string v = c.version;
    EXPECT_NE(listed.find("# version " + v + "\n"
                          "# Comments\tFoliant book player\n"
                          "# FileDescription\tSea Birds\n"
                          "# FileVersion\t" + v + "\n"
                          "# InternalName\tSea Birds.exe\n"
                          "# OriginalFilename\tSea Birds.exe\n"
                          "# ProductName\tSea Birds\n"
                          "# ProductVersion\t" + v + "\n"),
              std::string::npos)
        << listed;
    fs::remove(FRoot / "Sea Birds.exe");
  }

  WriteWholeFile(FRoot / "book" / "ExeConfig.xml", "<ExeConfig><ExeVersion>1.2</ExeVersion></ExeConfig>");
  const TPackRun refused = Build({});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("ExeConfig.xml, line 1: <ExeVersion> is \"1.2\", where the book's version needs four "
                            "numbers below 65536"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
}

// build takes the folder's book.ico (any letter case) for the book's icon,
// as dropping the folder does; it is none of the book's items, and the count
// build prints is the count list shows. --icon still wins.
TEST_F(BookResourcesBuildTest, TheFoldersIconIsTheBooksIconAndNoItem) {
  WriteWholeFile(FRoot / "book" / "Book.ICO", MakeIconFile({{16, false}, {32, false}}));
  const TPackRun run = Build({});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(": 3 items, "), std::string::npos) << run.out;
  const TPackRun listed = RunPack({"list", P("out.exe")});
  EXPECT_NE(listed.out.find("# icon 16x16 32x32\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("1\t9\tbook.swf\n2\t99\tExeConfig.xml\n3\t5000\tpage.png\n"), std::string::npos)
      << listed.out;
  EXPECT_EQ(listed.out.find("ICO"), std::string::npos) << listed.out;

  fs::remove(FRoot / "out.exe");
  ASSERT_EQ(Build({"--icon", P("three.ico")}).code, 0);
  EXPECT_NE(RunPack({"list", P("out.exe")}).out.find("# icon 16x16 32x32 256x256\n"), std::string::npos);
}

// Nothing is written when the icon, the version or the player will not do.
TEST_F(BookResourcesBuildTest, RefusesWhatCannotGoIntoTheResourcesAndWritesNoBook) {
  std::string damaged = MakeIconFile({{16, false}});
  damaged[2] = 2;  // a cursor
  WriteWholeFile(FRoot / "cursor.cur", damaged);
  TPeFixture bare;
  bare.WithResources = false;
  WriteWholeFile(FRoot / "bare.exe", MakePeImage(bare));
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string player;
    const char* says;
  } cases[] = {
      {"damaged icon", {"--icon", P("cursor.cur")}, "player.exe", "is no icon"},
      {"missing icon", {"--icon", P("none.ico")}, "player.exe", "cannot read"},
      {"version of three numbers", {"--version", "1.2.3"}, "player.exe", "not four numbers below 65536"},
      {"version too large", {"--version", "1.2.3.65536"}, "player.exe", "not four numbers below 65536"},
      {"text too long", {"--company", std::string(40000, 'c')}, "player.exe", "CompanyName is too long"},
      {"player without resources", {"--icon", P("three.ico")}, "bare.exe", "has no resource section"},
      {"player that is no program", {"--version", "1.0.0.0"}, "book/page.png", "no Windows program"},
  };
  for (const auto& c : cases) {
    const TPackRun run = Build(c.options, c.player);
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe")) << c.name;
    for (const auto& entry : fs::directory_iterator(FRoot))
      EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << c.name;
  }
}

uint32_t StoredChecksum(const std::string& book) {
  return LoadLe32(reinterpret_cast<const uint8_t*>(book.data()) + resources::TPeImage(book).ChecksumOffset());
}
uint32_t WholeFileChecksum(const std::string& book) {
  return resources::PeChecksum(book, resources::TPeImage(book).ChecksumOffset());
}

// The header's checksum covers the whole file: every book carries its own,
// its player copied as it is or given the book's icon and version, with or
// without the web reader, rebuilt from a book, or made from a dropped folder.
TEST_F(BookResourcesBuildTest, EveryBookCarriesTheChecksumOfItsWholeFile) {
  const std::string block = webserve::testing::WebReaderBytes({{"page/index.html", "<p>read me</p>"}});
  const struct {
    const char* what;
    bool is64;
    std::vector<std::string> options;
  } cases[] = {
      {"32-bit player as it is", false, {}},
      {"64-bit player as it is", true, {}},
      {"32-bit with icon and version", false, {"--icon", P("three.ico"), "--version", "1.2.3.4"}},
      {"64-bit with icon and version", true, {"--icon", P("three.ico"), "--version", "1.2.3.4"}},
      {"64-bit without the web reader", true, {"--no-web-reader"}},
      {"32-bit without digest", false, {"--no-digest"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPeFixture fixture;
    fixture.Is64 = c.is64;
    WriteWholeFile(FRoot / "player.exe", MakePeImage(fixture));
    std::vector<std::string> args = {"build", "--player", P("player.exe"), "-o", P("out.exe")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(P("book"));
    const TPackRun run = RunPack(args, {}, block);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string book = ReadWholeFile(FRoot / "out.exe");
    EXPECT_EQ(StoredChecksum(book), WholeFileChecksum(book));

    // Rebuilt from that book, without options.
    const TPackRun again = RunPack({"build", "--player", P("out.exe"), "-o", P("again.exe"), P("book")}, {}, block);
    ASSERT_EQ(again.code, 0) << again.err;
    const std::string rebuilt = ReadWholeFile(FRoot / "again.exe");
    EXPECT_EQ(StoredChecksum(rebuilt), WholeFileChecksum(rebuilt));
    fs::remove(FRoot / "out.exe");
    fs::remove(FRoot / "again.exe");
  }

  fs::create_directories(FRoot / "tool");
  WriteWholeFile(FRoot / "tool" / "foliant32.exe", MakePeImage(TPeFixture{false}));
  std::ostringstream out, err;
  ASSERT_EQ(BuildDroppedFolder(FRoot / "book", out, err, FRoot / "tool", block), 0) << err.str();
  const std::string droppedBook = ReadWholeFile(FRoot / "book.exe");
  EXPECT_EQ(StoredChecksum(droppedBook), WholeFileChecksum(droppedBook));
}

// A player whose resource directories are shared between levels would be
// n * n * n resources if walked as a tree: list says it is damaged, build
// refuses it, and neither holds more than the section.
TEST_F(BookResourcesBuildTest, RefusesAResourceSectionWhoseDirectoriesAreShared) {
  TPeFixture fixture;
  fixture.Resources[TResourceKey::FromId(10)][TResourceKey::FromId(7)][TResourceKey::FromId(0x409)] = {
      std::string(4096, 'r'), 0};
  const std::string player = MakePeImage(fixture);
  const resources::TPeImage pe(player);
  const std::string shared = resources::testing::SharedLevelsResources(pe.ResourceRva(), 60);
  WriteWholeFile(FRoot / "shared.exe", resources::testing::WithResourceBytes(player, shared));

  // Without options the player is copied as it is, and the author told why
  // the book is not named after itself.
  const TPackRun plain = Build({}, "shared.exe");
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(plain.err.find("warning: " + P("shared.exe") + ": the book keeps the player's version texts"),
            std::string::npos)
      << plain.err;
  const TPackRun listed = RunPack({"list", P("out.exe")});
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_NE(listed.out.find("# resources unreadable: the player's resource section is damaged: a directory reached "
                            "twice (shared or looping)\n"),
            std::string::npos)
      << listed.out;
  fs::remove(FRoot / "out.exe");

  const TPackRun versioned = Build({"--version", "1.0.0.0"}, "shared.exe");
  EXPECT_EQ(versioned.code, 1);
  EXPECT_NE(versioned.err.find("a directory reached twice"), std::string::npos) << versioned.err;
  EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
}

// The parser of ExeConfig.xml descends once per level: a document nested
// 100,000 deep is refused, by name, before it is parsed.
TEST_F(BookResourcesBuildTest, RefusesAnExeConfigNestedTooDeep) {
  std::string xml = "<ExeConfig>";
  for (int i = 0; i < 100000; ++i) xml += "<a>";
  WriteWholeFile(FRoot / "book" / "ExeConfig.xml", xml);
  const TPackRun run = Build({"--version", "1.0.0.0"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("ExeConfig.xml nests its elements more than 256 deep"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(P(fs::path("book") / "ExeConfig.xml")), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
}

#ifndef _WIN32
// --icon names a file that is read whole: anything but a regular file is
// refused before it is read (a FIFO would wait for a writer for ever; this
// test holds one open, so that a build that opens it fails, not hangs).
TEST_F(BookResourcesBuildTest, TheIconIsARegularFile) {
  ASSERT_EQ(::mkfifo((FRoot / "fifo.ico").c_str(), 0600), 0);
  const int writer = ::open((FRoot / "fifo.ico").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  fs::create_directories(FRoot / "folder.ico");
  std::error_code ec;
  fs::create_symlink(FRoot / "fifo.ico", FRoot / "linked.ico", ec);
  std::vector<fs::path> icons = {FRoot / "fifo.ico", FRoot / "folder.ico"};
  if (!ec) icons.push_back(FRoot / "linked.ico");
  if (fs::exists("/dev/zero")) icons.push_back("/dev/zero");
  for (const fs::path& icon : icons) {
    SCOPED_TRACE(icon);
    const TPackRun run = Build({"--icon", Utf8FromPath(icon)});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("the icon file " + Utf8FromPath(icon) + " is not a regular file"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
  }
  ::close(writer);
}
#endif

// A book's player part ends where its web reader block begins, as the
// block's footer says: a footer that lies would cut into the player. The
// block must check, and what is left hold the whole program, or the
// rebuild is refused.
TEST_F(BookResourcesBuildTest, RefusesToRebuildFromABookWhoseWebReaderFooterLies) {
  const std::string block = webserve::testing::WebReaderBytes({{"page/index.html", "<p>read me</p>"}});
  ASSERT_EQ(RunPack({"build", "--player", P("player.exe"), "-o", P("book.exe"), P("book")}, {}, block).code, 0);
  const std::string book = ReadWholeFile(FRoot / "book.exe");
  // The book's player part: the player named after the book.
  const auto playerSize = static_cast<size_t>(PlayerImageSize(*OpenReadOnlyPathWithRetry(FRoot / "book.exe")));
  const size_t footerAt = playerSize + block.size() - webserve::kWebReaderFooterSize;
  const uint32_t cut = 0x200;  // the player's last section
  const auto lying = [&](bool checks) {
    std::string bytes = book;
    auto* footer = reinterpret_cast<uint8_t*>(bytes.data()) + footerAt;
    StoreLe32(footer, LoadLe32(footer) + cut);          // the index, from the block's start
    StoreLe32(footer + 8, LoadLe32(footer + 8) + cut);  // the block's size
    if (checks) {
      const auto* start = reinterpret_cast<const Bytef*>(bytes.data()) + playerSize - cut;
      StoreLe32(footer + 12, static_cast<uint32_t>(crc32(0, start, static_cast<uInt>(footerAt - (playerSize - cut)))));
    }
    return bytes;
  };
  const struct {
    const char* what;
    std::string book;
    const char* says;
  } cases[] = {
      {"a size the block's check sum denies", lying(false), "the book's web reader block is damaged"},
      {"a block that checks but takes the player's end", lying(true), "does not hold a whole program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(FRoot / "lying.exe", c.book);
    const TPackRun run = RunPack({"build", "--player", P("lying.exe"), "-o", P("out.exe"), P("book")}, {}, block);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(FRoot / "out.exe"));
  }
}

}  // namespace
}  // namespace foliant::pack
