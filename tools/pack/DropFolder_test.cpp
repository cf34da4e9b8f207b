#include "tools/pack/DropFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;
using testing::RunPack;

// A scratch folder holding the tool's folder with its 32-bit player and a
// book folder whose name has dots.
class DropFolderTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("drop-folder");
    fs::create_directories(FRoot / "tool");
    fs::create_directories(FRoot / "books" / "My.Book.v2" / "pages");
    // The two players differ in their text, so the first 16 bytes of a book tell which one it was
    // built from.
    WriteWholeFile(FRoot / "tool" / "foliant32.exe", "MZ 32-bit player");
    WriteWholeFile(FRoot / "tool" / "foliant64.exe", "MZ 64-bit player");
    // Nine bytes: three letters, the byte 0x05 and five letters. The build test expects this 9 in
    // the listing, as well as 52 for the XML and 100 for the page.
    WriteWholeFile(Folder() / "book.swf", "FWS\x05movie");
    WriteWholeFile(Folder() / "ExeConfig.xml", "<ExeConfig><ExeCaption>Dots</ExeCaption></ExeConfig>");
    WriteWholeFile(Folder() / "pages" / "p1.png", std::string(100, 'p'));
  }
  void TearDown() override { fs::remove_all(FRoot); }

  fs::path Folder() const { return FRoot / "books" / "My.Book.v2"; }
  fs::path Book() const { return FRoot / "books" / "My.Book.v2.exe"; }

  fs::path FRoot;
};

// However the folder is written, the book takes its name and goes beside it.
TEST_F(DropFolderTest, TheBookIsNamedAfterTheFolderAndLiesBesideIt) {
  // No folder "x" is ever created: its case passes only because ".." is resolved in the text,
  // without looking at the disk.
  const fs::path books = FRoot / "books";
  const struct {
    fs::path Folder;
    fs::path Book;
  } cases[] = {
      {books / "My.Book.v2", books / "My.Book.v2.exe"},
      {Utf8FromPath(books / "My.Book.v2") + "/", books / "My.Book.v2.exe"},
      {books / "My.Book.v2" / ".", books / "My.Book.v2.exe"},
      {books / "My.Book.v2" / "pages" / "..", books / "My.Book.v2.exe"},
      {books / "x" / ".." / "My.Book.v2", books / "My.Book.v2.exe"},
#ifdef _WIN32
      {Utf8FromPath(books / "My.Book.v2") + "\\", books / "My.Book.v2.exe"},
      {"C:\\Books\\Mine\\", "C:\\Books\\Mine.exe"},
      {"C:\\Mine", "C:\\Mine.exe"},
#else
      // Not a separator here: a name like any other.
      {books / "My.Book.v2\\", books / "My.Book.v2\\.exe"},
      {"/Mine", "/Mine.exe"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(DroppedFolderBook(c.Folder), c.Book) << c.Folder;
}

TEST_F(DropFolderTest, ARootHasNoPlaceBesideIt) {
#ifdef _WIN32
  const char* roots[] = {"C:\\", "C:\\Books\\..", "C:/"};
#else
  const char* roots[] = {"/", "//", "/tmp/.."};
#endif
  // Each root is tried twice: DroppedFolderBook throws, and BuildDroppedFolder turns the same
  // exception into exit code 1 and a message on err.
  for (const char* root : roots) {
    EXPECT_THROW(DroppedFolderBook(root), std::runtime_error) << root;
    std::ostringstream out, err;
    EXPECT_EQ(BuildDroppedFolder(root, out, err, FRoot / "tool", {}), 1) << root;
    EXPECT_NE(err.str().find("root folder"), std::string::npos) << err.str();
  }
}

TEST_F(DropFolderTest, TheFolderIconIsPassedWhenThereIsOne) {
  const std::string book = Utf8FromPath(Book()), folder = Utf8FromPath(Folder());
  EXPECT_EQ(DroppedFolderBuildArgs(Folder()), (std::vector<std::string>{"build", "-o", book, folder}));
  WriteWholeFile(Folder() / "book.ico", "icon");
  // The folder is given with a trailing "/" here, yet the last argument expected has none, and the
  // icon goes before it.
  EXPECT_EQ(DroppedFolderBuildArgs(Utf8FromPath(Folder()) + "/"),
            (std::vector<std::string>{"build", "-o", book, "--icon", Utf8FromPath(Folder() / "book.ico"), folder}));
}

// Only one argument naming a folder is a dropped folder; a command wins over
// a folder of its name.
TEST_F(DropFolderTest, OnlyALoneFolderIsDropped) {
  const std::string folder = Utf8FromPath(Folder());
  const struct {
    std::vector<std::string> Args;
    bool Dropped;
  } cases[] = {
      {{folder}, true},
      {{folder + "/"}, true},
      {{Utf8FromPath(Folder() / "book.swf")}, false},
      {{Utf8FromPath(Folder() / "missing")}, false},
      {{folder, folder}, false},
      {{}, false},
      {{"--help"}, false},
      {{"build"}, false},
      {{"check"}, false},
      {{"init"}, false},
  };
  // The working folder belongs to the whole process, so it is put back at the end. The checks in
  // between are EXPECTs, which do not leave the test early and skip that step.
  const fs::path before = fs::current_path();
  // Real folders with the names of commands: without them these cases would be false merely
  // because nothing of that name exists.
  for (const char* command : {"build", "check", "init"}) fs::create_directories(FRoot / command);
  fs::current_path(FRoot);
  for (const auto& c : cases)
    EXPECT_EQ(IsDroppedFolder(c.Args), c.Dropped) << (c.Args.empty() ? "(none)" : c.Args[0]);
  // A relative name that is no command is found in the working folder, which shows that the false
  // results for "build", "check" and "init" come from the command list.
  EXPECT_TRUE(IsDroppedFolder({"books"}));
  fs::current_path(before);
}

// The book is what build makes with its defaults (the 32-bit player beside
// the tool), replacing a file of its name; the output names it, its size and
// its items.
TEST_F(DropFolderTest, BuildsTheBookBesideTheFolder) {
  WriteWholeFile(Book(), "an older file of the same name");
  std::ostringstream out, err;
  // An ASSERT, since the rest of the test reads the book this call makes.
  ASSERT_EQ(BuildDroppedFolder(Utf8FromPath(Folder()) + "/", out, err, FRoot / "tool", {}), 0) << err.str();
  const std::string book = ReadWholeFile(Book());
  EXPECT_EQ(book.substr(0, 16), "MZ 32-bit player");
  EXPECT_NE(out.str().find(Utf8FromPath(Book()) + ": 3 items, " + std::to_string(book.size()) + " bytes"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(RunPack({"verify", Utf8FromPath(Book())}).out, "ok\n");
  EXPECT_EQ(RunPack({"list", Utf8FromPath(Book())}).out,
            "1\t9\tbook.swf\n"
            "2\t52\tExeConfig.xml\n"
            "3\t100\tpages/p1.png\n");
  // The name that would result if ".v2" were taken for an extension and replaced.
  EXPECT_FALSE(fs::exists(FRoot / "books" / "My.Book.exe"));
}

TEST_F(DropFolderTest, SaysWhyNoBookWasMade) {
  // The 64-bit player stays in place, so the failure also shows that build does not fall back on
  // it.
  fs::remove(FRoot / "tool" / "foliant32.exe");
  std::ostringstream out, err;
  EXPECT_EQ(BuildDroppedFolder(Folder(), out, err, FRoot / "tool", {}), 1);
  EXPECT_NE(err.str().find("no 32-bit player"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("No book was made."), std::string::npos) << err.str();
  // A failed build leaves nothing under the book's name.
  EXPECT_FALSE(fs::exists(Book()));
}

}  // namespace
}  // namespace foliant::pack
