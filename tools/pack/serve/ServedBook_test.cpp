// A served book's own address: the folder an author previews and the book
// build makes of it are one book; the book's id outweighs its names.
#include "tools/pack/serve/ServedBook.h"

#include <gtest/gtest.h>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/serve/BookFolder.h"
#include "tools/pack/testing/PackRun.h"
#include "webserve/BookAddress.h"

namespace foliant::pack::serve {
namespace {

namespace fs = std::filesystem;
using foliant::testing::WriteWholeFile;

// Holds all four elements the window needs, so a test gets 640 by 480 rather than the default.
// Further elements go in through more, inside ExeConfig.
std::string Config(const std::string& caption, const std::string& more = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ExeConfig><ExeCaption>" + caption +
         "</ExeCaption><WindowOpenMode>1</WindowOpenMode><WindowOpenWidth>640</WindowOpenWidth>"
         "<WindowOpenHeight>480</WindowOpenHeight>" + more + "</ExeConfig>";
}

// Each test starts with a folder Atlas that holds a movie and no configuration; tests that need
// one write it. Folder describes that folder directly, while Built packs it first and describes
// the resulting file, so comparing their keys compares preview and book.
class ServedBook : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("served-book");
    fs::create_directories(FRoot / "Atlas");
    WriteWholeFile(FRoot / "player.exe", "MZ player image bytes");
    WriteWholeFile(FRoot / "Atlas" / "book.swf", "FWS movie");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  TServedBook Folder() { return DescribeServedBook(*OpenBookFolder(FRoot / "Atlas", kDefaultCodePage), FRoot / "Atlas", true); }
  TServedBook Built(const std::string& name) {
    const fs::path book = FRoot / name;
    const auto run = testing::RunPack({"build", "--no-web-reader", "--player", Utf8FromPath(FRoot / "player.exe"), "-o",
                                       Utf8FromPath(book), Utf8FromPath(FRoot / "Atlas")});
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
    // tool's own error text goes into the failure message.
    EXPECT_EQ(run.code, 0) << run.err;
    return DescribeServedBook(*webserve::OpenBookFile(book, kDefaultCodePage), book, false);
  }

  fs::path FRoot;
};

TEST_F(ServedBook, TheFolderAndItsBookShareOneAddressWhateverTheItems) {
  WriteWholeFile(FRoot / "Atlas" / "ExeConfig.xml", Config("The Atlas"));
  const TServedBook folder = Folder();
  EXPECT_EQ(folder.Key, webserve::BookKey("", "The Atlas", "Atlas.exe"));
  // The texts after << are printed on failure and name what went wrong: here the keys must be
  // equal although the file is named atlas.EXE.
  EXPECT_EQ(Built("atlas.EXE").Key, folder.Key) << "the file name's letter case counts";
  WriteWholeFile(FRoot / "Atlas" / "page.png", "a new item");
  EXPECT_EQ(Built("Atlas.exe").Key, folder.Key) << "a rebuild with more items moved the book";
  // With no BookId the file name is part of the key, so another name makes another book even with
  // the same caption and items.
  EXPECT_NE(Built("Atlas 2.exe").Key, folder.Key);
  EXPECT_EQ(folder.Window.Mode, webserve::TPageWindow::TMode::Sized);
  EXPECT_EQ(folder.Window.Width, 640);
  EXPECT_EQ(folder.Window.Height, 480);

  WriteWholeFile(FRoot / "Atlas" / "ExeConfig.xml", Config("The Atlas, second edition"));
  // The caption counts too while there is no BookId.
  EXPECT_NE(Folder().Key, folder.Key);
  WriteWholeFile(FRoot / "Atlas" / "ExeConfig.xml", Config("The Atlas, second edition", "<BookId>atlas</BookId>"));
  // Once there is a BookId, caption and file name no longer matter: the key equals one made with
  // both left empty, though the book has a caption and is named renamed.exe.
  EXPECT_EQ(Built("renamed.exe").Key, webserve::BookKey("atlas", "", ""));
}

TEST_F(ServedBook, ABookWithoutAConfigurationIsNamedByItsFile) {
  const TServedBook folder = Folder();
  EXPECT_EQ(folder.Key, webserve::BookKey("", "", "Atlas.exe"));
  // The window as the player designs it when it has nothing to apply.
  EXPECT_EQ(folder.Window.Mode, webserve::TPageWindow::TMode::Sized);
  // Differs from the 640 in Config, so it shows that the default was used.
  EXPECT_EQ(folder.Window.Width, 765);
}

}  // namespace
}  // namespace foliant::pack::serve
