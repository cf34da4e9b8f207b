/*
 * Checks the two kinds of book source, a packed book file and a folder, through the one question
 * both answer: which region of which file holds the item of a given name. Each test writes its own
 * book to disk, opens it and compares the bytes behind the found region, so a wrong offset or size
 * fails as surely as a wrong name. Names that must not be found are tested beside those that must.
 */
#include "tools/pack/serve/BookSource.h"

#include <gtest/gtest.h>

#include "base/testing/FileContents.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/BookPacker.h"

namespace foliant::pack::serve {
namespace {

namespace fs = std::filesystem;

std::string BytesOf(const std::optional<payload::TExeItemRegion>& region) {
  if (!region) return "<none>";
  std::string bytes(static_cast<size_t>(region->Size), '\0');
  bytes.resize(region->File->ReadAt(region->Offset, bytes.data(), bytes.size()));
  return bytes;
}

TEST(BookSource, ABookFileGivesItsItemsRegionsByTheDirectory) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes(
      {{"book.swf", "movie"}, {"pages/P\xC9.png", "picture"}}));
  const auto source = OpenBookFile(book.FsPath());
  EXPECT_EQ(BytesOf(source->Find("book.swf")), "movie");
  EXPECT_EQ(BytesOf(source->Find("PAGES/p\xE9.PNG")), "picture");  // letter case by code page 1252
  EXPECT_EQ(BytesOf(source->Find("pages/p1.png")), "<none>");
  EXPECT_EQ(BytesOf(source->Find("book.exe")), "<none>");
}

TEST(BookSource, ADamagedBookIsRefusedWithTheReadersMessage) {
  std::string bytes = payload::testing::NamedBookBytes({{"book.swf", "movie"}});
  // Flipping one bit leaves the file's length as it was, so the refusal has to come from checking
  // the content.
  bytes[bytes.size() - 13 - 8 - 16 - 1] ^= 1;  // the last byte of the last item
  const payload::testing::TTempFile damaged(bytes);
  try {
    OpenBookFile(damaged.FsPath());
    FAIL() << "a damaged book was opened";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Content Valid failed!");
  }
  const payload::testing::TTempFile plain("MZ-no-payload-here");
  EXPECT_THROW(OpenBookFile(plain.FsPath()), std::exception);
  EXPECT_THROW(OpenBookFile(damaged.FsPath().parent_path() / "missing.exe"), EPackError);
}

TEST(BookSource, AFolderServesOnlyTheFilesBuildWouldPack) {
  const fs::path root = fs::temp_directory_path() /
                        ("foliant-serve-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The seed in the folder's name can repeat from run to run, so what an earlier run left is
  // cleared first.
  fs::remove_all(root);
  fs::create_directories(root / "book" / "pages");
  testing::WriteWholeFile(root / "book" / "book.swf", "movie");
  testing::WriteWholeFile(root / "book" / "pages" / "Page1.png", "picture");
  // It has to exist: otherwise "../secret.txt" would be missed simply for want of a file.
  testing::WriteWholeFile(root / "secret.txt", "beside the folder");

  const auto source = OpenBookFolder(root / "book", kDefaultCodePage);
  EXPECT_EQ(BytesOf(source->Find("book.swf")), "movie");
  EXPECT_EQ(BytesOf(source->Find("PAGES/page1.PNG")), "picture");
  // "pages/../book.swf" would lead to a served file if resolved on disk; it is expected to miss
  // because it is not the name of an item.
  const std::string outside[] = {"../secret.txt", "pages/../book.swf", "pages", "pages\\Page1.png",
                                 (root / "secret.txt").string()};
  for (const std::string& name : outside)
    EXPECT_EQ(BytesOf(source->Find(name)), "<none>") << name;
  fs::remove_all(root);
}

}  // namespace
}  // namespace foliant::pack::serve
