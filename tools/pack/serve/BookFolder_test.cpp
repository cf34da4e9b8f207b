// An author's book folder served by the player's name rules, as build would pack it.
#include "tools/pack/serve/BookFolder.h"

#include <gtest/gtest.h>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/BookPacker.h"

namespace foliant::pack::serve {
namespace {

namespace fs = std::filesystem;
namespace testing = foliant::testing;

std::string BytesOf(const std::optional<payload::TExeItemRegion>& region) {
  if (!region) return "<none>";
  std::string bytes(static_cast<size_t>(region->Size), '\0');
  bytes.resize(region->File->ReadAt(region->Offset, bytes.data(), bytes.size()));
  return bytes;
}

TEST(BookFolder, AFolderServesOnlyTheFilesBuildWouldPack) {
  const fs::path root = fs::temp_directory_path() /
                        ("foliant-serve-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "book" / "pages");
  testing::WriteWholeFile(root / "book" / "book.swf", "movie");
  testing::WriteWholeFile(root / "book" / "pages" / "Page1.png", "picture");
  testing::WriteWholeFile(root / "secret.txt", "beside the folder");

  const auto source = OpenBookFolder(root / "book", kDefaultCodePage);
  EXPECT_EQ(BytesOf(source->Find("book.swf")), "movie");
  EXPECT_EQ(BytesOf(source->Find("PAGES/page1.PNG")), "picture");
  const std::string outside[] = {"../secret.txt", "pages/../book.swf", "pages", "pages\\Page1.png",
                                 (root / "secret.txt").string()};
  for (const std::string& name : outside)
    EXPECT_EQ(BytesOf(source->Find(name)), "<none>") << name;
  fs::remove_all(root);
}

// A fresh folder under the temporary directory, removed with the object.
class TTempDir {
 public:
  TTempDir() {
    static int counter = 0;
    FPath = fs::temp_directory_path() / ("foliant-serve-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + std::to_string(counter++));
    fs::remove_all(FPath);
    fs::create_directories(FPath);
  }
  ~TTempDir() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
  }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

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
  const TTempDir dir;
  testing::WriteWholeFile(dir.Path() / PathFromUtf8("\u30A2.png"), "katakana a");
  testing::WriteWholeFile(dir.Path() / PathFromUtf8("\u30C2.png"), "katakana di");
  testing::WriteWholeFile(dir.Path() / "latin.png", "latin");
  const auto folder = OpenBookFolder(dir.Path(), 932);
  for (const auto& c : cases)
    EXPECT_EQ(BytesOf(folder->Find(c.asked)), c.expected) << ::testing::PrintToString(c.asked);
}

}  // namespace
}  // namespace foliant::pack::serve
