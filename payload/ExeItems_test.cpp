/*
 * Checks that items are found by name in books built on the fly and written to temporary files.
 * The books go through both lookups, by file name and through an open reader, and through the
 * stream function on top of them. Contents are compared with what the book was built from, so a
 * wrong offset or size shows up as wrong bytes. The last test runs a copy of this program with a
 * book attached, because an empty file name can only be tried from inside the book.
 */
#include "payload/ExeItems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/testing/ChildProcess.h"
#include "base/AppPath.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

using testing::NamedBookBytes;
using testing::TTempFile;

TEST(GetExeItemStream, HandsOutTheNamedItemPositionedAtItsEnd) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS-movie"}, {"ExeConfig.xml", "<ExeConfig/>"},
                                 {"empty.txt", ""}, {"ten.bin", "0123456789"}}));
  // Asked for in capitals although the directory has small letters, so this also covers the
  // comparison that ignores case.
  auto movie = GetExeItemStream("BOOK.SWF", book.Path());
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->View(), "FWS-movie");
  // The position is left behind the last byte written, so a caller that wants to read the stream
  // has to move it back first.
  EXPECT_EQ(movie->Position(), movie->Size());

  auto ten = GetExeItemStream("ten.bin", book.Path());
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->Size(), 10);
  EXPECT_EQ(ten->Position(), 10);

  // An item of size 0 still gives a stream. The copy loop never runs, and null stays reserved for
  // an item that was not found or not read.
  auto empty = GetExeItemStream("empty.txt", book.Path());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0);
}

// The region is read from the book file itself, which stays open for others
// to read and to write.
TEST(LocateExeItem, GivesTheItemsRegionInTheOpenBook) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"book.swf", "FWS-movie"}, {"empty.txt", ""}, {"pages/p1.jpg", "picture-bytes"}};
  const std::string bytes = testing::NamedBookBytes(files);
  testing::TTempFile book(bytes);
  for (const auto& [name, content] : files) {
    // The reader behind this call is a temporary and is gone when the call returns. The region's
    // shared pointer alone keeps the file open for the reads below.
    const std::optional<TExeItemRegion> region = LocateExeItem(name, book.Path());
    ASSERT_TRUE(region) << name;
    // Offset counts from the start of the whole file, not from the start of the payload, so it
    // indexes the book's bytes directly.
    EXPECT_EQ(bytes.substr(static_cast<size_t>(region->Offset), static_cast<size_t>(region->Size)), content) << name;
    std::string read(content.size(), '\0');
    EXPECT_EQ(region->File->ReadAt(region->Offset, read.data(), read.size()), content.size()) << name;
    EXPECT_EQ(read, content) << name;
  }
  const std::optional<TExeItemRegion> held = LocateExeItem("PAGES/P1.JPG", book.Path());
  ASSERT_TRUE(held);
  std::string other = bytes;
  // One byte of the item changes and the length stays the same, so the region found before still
  // fits the rewritten file.
  other[static_cast<size_t>(held->Offset)] = 'P';
  foliant::testing::WriteWholeFile(book.FsPath(), other);
  char first = 0;
  // The digest was checked when the book was opened. Reading through a region does not check
  // again, so the changed byte comes through.
  EXPECT_EQ(held->File->ReadAt(held->Offset, &first, 1), 1u);
  EXPECT_EQ(first, 'P') << "reads the file as it is now";
}

// A book held open by its reader answers every lookup from that file, also
// after another book was put at its name.
TEST(LocateExeItem, InAnOpenReaderServesTheCheckedFile) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "checked movie"}}));
  const TExeExtReader reader(book.Path());
  const std::filesystem::path next = book.Path() + ".new";
  // Both movies are 13 bytes long, so offset and size would fit either file and only the content
  // tells which one was read.
  foliant::testing::WriteWholeFile(next, testing::NamedBookBytes({{"book.swf", "another one!!"}}));
  std::error_code refused;  // where the system keeps an open file's name, it stays the checked file
  std::filesystem::rename(next, book.FsPath(), refused);
  // Two rounds show that a lookup leaves the reader fit for the next one.
  for (int look = 0; look < 2; ++look) {
    const std::optional<TExeItemRegion> region = LocateExeItem(reader, "BOOK.SWF");
    ASSERT_TRUE(region);
    std::string read(static_cast<size_t>(region->Size), '\0');
    EXPECT_EQ(region->File->ReadAt(region->Offset, read.data(), read.size()), read.size());
    EXPECT_EQ(read, "checked movie");
    // Compares the shared pointers, so the region must hold the reader's own file object and not a
    // second opening of the same path.
    EXPECT_EQ(region->File, reader.File());
  }
  EXPECT_FALSE(LocateExeItem(reader, "page.png"));
}

TEST(GetExeItemStream, AnswersNoneForEveryFailure) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
  };
  std::string damaged = testing::NamedBookBytes({{"book.swf", "FWS-movie"}});
  // Flips a single bit and leaves the length as it was.
  damaged[20] ^= 0x40;
  const Case cases[] = {
      {"name not in the directory", testing::NamedBookBytes({{"book.swf", "x"}}), "page.jpg"},
      {"the directory never names itself", testing::NamedBookBytes({{"dir", "x"}}), ""},
      {"index past the item table", testing::BookBytes({"book.swf=2\r\n", "x"}), "book.swf"},
      {"negative index", testing::BookBytes({"book.swf=-1\r\n", "x"}), "book.swf"},
      {"index 0", testing::BookBytes({"book.swf=0\r\n", "x"}), "book.swf"},
      {"plain executable", "MZ just a program", "book.swf"},
      {"digest check fails", damaged, "book.swf"},
      {"no items at all", testing::BookBytes({}), "book.swf"},
  };
  // Both functions are asked for each case, since the stream function must give null wherever the
  // lookup finds nothing.
  for (const Case& c : cases) {
    testing::TTempFile book(c.bytes);
    EXPECT_EQ(GetExeItemStream(c.name, book.Path()), nullptr) << c.what;
    EXPECT_FALSE(LocateExeItem(c.name, book.Path())) << c.what;
  }
  EXPECT_EQ(GetExeItemStream("book.swf", "/no/such/book.exe"), nullptr);
}

// Set in the environment of the copy started below.
constexpr char kInsideOwnBook[] = "FOLIANT_TEST_INSIDE_OWN_BOOK";

// A copy of this test program carrying a book is started with only this test
// selected; there, an empty name must find the copy's own items, which no
// other file holds.
TEST(GetExeItemStream, EmptyFileNameMeansTheRunningProgram) {
  // The started copy takes this branch and returns. Without the return it would go on to build and
  // start a further copy of itself.
  if (std::getenv(kInsideOwnBook)) {
    auto movie = GetExeItemStream("book.swf");
    ASSERT_TRUE(movie) << "no book.swf in " << GetAppFileName();
    EXPECT_EQ(movie->View(), "FWS of the running book");
    return;
  }
  // The test program itself carries no payload.
  EXPECT_EQ(GetExeItemStream("book.swf"), nullptr);

  const std::string self = foliant::testing::ReadWholeFile(GetAppFileName());
  ASSERT_FALSE(self.empty());
  TTempFile book(testing::BookBytes({"book.swf=1\r\n", "FWS of the running book"}, true, self),
                 "own-book.exe");
  // A newly written file is normally not executable on POSIX systems, so the start below would
  // fail. The add option keeps the permissions the file already has.
  std::filesystem::permissions(book.FsPath(), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
#ifdef _WIN32
  _putenv_s(kInsideOwnBook, "1");
#else
  setenv(kInsideOwnBook, "1", 1);
#endif
  // The filter has to spell this test's full name. After a rename it could match nothing, and a
  // run without tests can still end with code 0.
  const auto code =
      foliant::testing::RunAndWait(book.Path(), "--gtest_filter=GetExeItemStream.EmptyFileNameMeansTheRunningProgram");
#ifdef _WIN32
  _putenv_s(kInsideOwnBook, "");
#else
  unsetenv(kInsideOwnBook);
#endif
  EXPECT_EQ(code, 0u) << "the test failed inside the book";
}

}  // namespace
}  // namespace foliant::payload
