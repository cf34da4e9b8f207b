// An author's book folder served by the player's name rules, as build would pack it.
#include "tools/pack/serve/BookFolder.h"

#include <gtest/gtest.h>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#ifndef _WIN32
#include "base/testing/FifoGuard.h"
#endif
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/serve/ServedBook.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack::serve {
namespace {

namespace fs = std::filesystem;
namespace testing = foliant::testing;

TEST(BookFolder, AFolderServesOnlyTheFilesBuildWouldPack) {
  const fs::path root = pack::testing::FreshTestFolder("serve-folder");
  fs::create_directories(root / "book" / "pages");
  testing::WriteWholeFile(root / "book" / "book.swf", "movie");
  testing::WriteWholeFile(root / "book" / "pages" / "Page1.png", "picture");
  testing::WriteWholeFile(root / "secret.txt", "beside the folder");

  const auto source = OpenBookFolder(root / "book", kDefaultCodePage);
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("book.swf")), "movie");
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("PAGES/page1.PNG")), "picture");
  const std::string outside[] = {"../secret.txt", "pages/../book.swf", "pages", "pages\\Page1.png",
                                 (root / "secret.txt").string()};
  for (const std::string& name : outside)
    EXPECT_EQ(payload::testing::RegionBytes(source->Find(name)), "<none>") << name;
  fs::remove_all(root);
}

// Code page 932: a double-byte character is no letter to fold, even where its
// second byte is an ASCII letter (katakana A and DI, \x83\x41 and \x83\x61,
// in the book's names); the single-byte Latin letters still fold.
TEST(BookFolder, NamesCompareByTheBooksCodePage) {
  const struct {
    const char* asked;
    const char* expected;
  } cases[] = {
      {"\x83\x41.png", "katakana a"},
      {"\x83\x61.png", "katakana di"},
      {"\x83\x61.PNG", "katakana di"},
      {"LATIN.png", "latin"},
      {"\x83\x41\x83\x41.png", "<none>"},
  };
  const fs::path dir = pack::testing::FreshTestFolder("serve-folder");
  testing::WriteWholeFile(dir / PathFromUtf8("\u30A2.png"), "katakana a");
  testing::WriteWholeFile(dir / PathFromUtf8("\u30C2.png"), "katakana di");
  testing::WriteWholeFile(dir / "latin.png", "latin");
  const auto folder = OpenBookFolder(dir, 932);
  for (const auto& c : cases)
    EXPECT_EQ(payload::testing::RegionBytes(folder->Find(c.asked)), c.expected) << ::testing::PrintToString(c.asked);
  fs::remove_all(dir);
}

#ifndef _WIN32
// The folder is served live: a FIFO swapped in for a listed file is not
// found (404), and the server's thread never waits for a writer; the other
// files are served still.
TEST(BookFolder, AFifoSwappedInForAFileIsNotFoundAndNeverWaitedFor) {
  const fs::path dir = pack::testing::FreshTestFolder("serve-folder");
  testing::WriteWholeFile(dir / "book.swf", "movie");
  testing::WriteWholeFile(dir / "ExeConfig.xml", "<config/>");
  testing::WriteWholeFile(dir / "page.png", "picture");
  const auto folder = OpenBookFolder(dir, kDefaultCodePage);
  for (const char* swapped : {"page.png", "ExeConfig.xml"}) {
    std::string found;
    EXPECT_TRUE(testing::EndsWithoutAWriter(dir / swapped, [&] {
      found = payload::testing::RegionBytes(folder->Find(swapped));
      DescribeServedBook(*folder, dir, true);  // reads ExeConfig.xml
    })) << swapped << " waited";
    EXPECT_EQ(found, "<none>") << swapped;
  }
  EXPECT_EQ(payload::testing::RegionBytes(folder->Find("book.swf")), "movie");
  fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace foliant::pack::serve
