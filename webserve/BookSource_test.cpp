#include "webserve/BookSource.h"

#include <gtest/gtest.h>

#include "base/Utf8Path.h"

#include <chrono>
#include <fstream>

#include "base/ReadOnlyFile.h"
#include "base/testing/FileContents.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::webserve {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kCodePage = 1252;  // Windows Latin 1


TEST(BookSource, ABookFileGivesItsItemsRegionsByTheDirectory) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes(
      {{"book.swf", "movie"}, {"pages/P\xC9.png", "picture"}}));
  const auto source = OpenBookFile(book.FsPath(), kCodePage);
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("book.swf")), "movie");
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("PAGES/p\xE9.PNG")), "picture");  // letter case by code page 1252
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("pages/p1.png")), "<none>");
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("book.exe")), "<none>");
}

// Refused by name and in plain words, the reader's own message after.
TEST(BookSource, ADamagedBookIsRefusedWithTheReadersMessage) {
  std::string bytes = payload::testing::NamedBookBytes({{"book.swf", "movie"}});
  bytes[bytes.size() - 13 - 8 - 16 - 1] ^= 1;  // the last byte of the last item
  const payload::testing::TTempFile damaged(bytes);
  try {
    OpenBookFile(damaged.FsPath(), kCodePage);
    FAIL() << "a damaged book was opened";
  } catch (const std::exception& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.find(Utf8FromPath(damaged.FsPath()) + " is damaged: "), 0u) << text;
    EXPECT_NE(text.find("Copy it again"), std::string::npos) << text;
    EXPECT_NE(text.find("(Content Valid failed!)"), std::string::npos) << text;
  }
  const payload::testing::TTempFile plain("MZ-no-payload-here");
  EXPECT_THROW(OpenBookFile(plain.FsPath(), kCodePage), EServeError);
  EXPECT_THROW(OpenBookFile(damaged.FsPath().parent_path() / "missing.exe", kCodePage), EServeError);
}

// Code page 932: a double-byte character is no letter to fold, even where its
// second byte is an ASCII letter (\x83\x41 katakana A, \x83\x61 katakana DI);
// the single-byte Latin letters still fold.
TEST(BookSource, NamesCompareByTheBooksCodePage) {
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
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes(
      {{"\x83\x41.png", "katakana a"}, {"\x83\x61.png", "katakana di"}, {"latin.png", "latin"}}));
  const auto source = OpenBookFile(book.FsPath(), 932);
  for (const auto& c : cases)
    EXPECT_EQ(payload::testing::RegionBytes(source->Find(c.asked)), c.expected) << ::testing::PrintToString(c.asked);
}

// The book is written an hour back, as a book copied onto the machine long
// before it is served.
void BackDate(const fs::path& path) {
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

// The bytes this process has read so far (Linux); nothing elsewhere, Wine
// included, whose reads of a file do not all show in its process's count.
std::optional<int64_t> BytesReadByProcess() {
#ifdef _WIN32
  return std::nullopt;
#else
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return std::nullopt;
#endif
}

// However young the book (written an hour ahead stays young throughout), a
// request looks at its identity only: neither its directory nor its digest
// is read again.
TEST(BookSource, TheDirectoryIsReadOnceNotPerRequest) {
  if (!BytesReadByProcess()) GTEST_SKIP() << "this system does not count the bytes a process reads";
  std::string directory;
  for (int i = 0; i < 400'000; ++i) directory += "zzzzzzzz=0\r\n";  // 4.8 MB that name nothing
  directory += "a.txt=1\r\n";
  for (const auto age : {-std::chrono::hours(1), std::chrono::hours(1)}) {
    const payload::testing::TTempFile book(payload::testing::BookBytes({directory, "item"}));
    fs::last_write_time(book.FsPath(), fs::last_write_time(book.FsPath()) + age);
    const auto source = OpenBookFile(book.FsPath(), kCodePage);

    const int64_t before = *BytesReadByProcess();
    constexpr int kRequests = 20;
    for (int i = 0; i < kRequests; ++i) {
      EXPECT_EQ(payload::testing::RegionBytes(source->Find("A.TXT")), "item");
      EXPECT_EQ(payload::testing::RegionBytes(source->Find("missing.txt")), "<none>");
    }
    const int64_t perRequest = (*BytesReadByProcess() - before) / (2 * kRequests);
    EXPECT_LT(perRequest, 64 * 1024) << "bytes read per request, against a directory of " << directory.size()
                                     << ", the book written " << age.count() << " h from now";
  }
}

// File systems keep write times in steps (2 s on FAT), so a second write
// within one step may leave a young book's identity as it was: a state read
// young is read once more when it has settled, and not before or after.
// Seen in the bytes the process reads: the book's digest covers a large item,
// so each reading of the book reads it whole.
TEST(BookSource, AYoungBookIsReadAgainOnlyOnceItHasSettled) {
  if (!BytesReadByProcess()) GTEST_SKIP() << "this system does not count the bytes a process reads";
  constexpr int64_t kItem = 4 << 20;
  const payload::testing::TTempFile book(
      payload::testing::NamedBookBytes({{"page.png", std::string(static_cast<size_t>(kItem), 'x')}}));
  // Ahead of the true clock, so that nothing in the process takes it as settled.
  fs::last_write_time(book.FsPath(), fs::last_write_time(book.FsPath()) + std::chrono::hours(1));
  const int64_t written = IdentityOfName(book.FsPath())->WriteTime;
  int64_t now = written + 1'000'000'000;
  const auto source = OpenBookFile(book.FsPath(), kCodePage, [&] { return now; });
  const struct {
    int64_t secondsAfterWriting;
    bool readAgain;
  } steps[] = {
      {1, false},  // young and unchanged to look at: not read again
      {2, false},
      {4, true},  // settled: read once more
      {5, false},
  };
  for (const auto& step : steps) {
    now = written + step.secondsAfterWriting * 1'000'000'000;
    const int64_t before = *BytesReadByProcess();
    const auto region = source->Find("page.png");
    ASSERT_TRUE(region) << step.secondsAfterWriting << " s";
    EXPECT_EQ(region->Size, kItem);
    EXPECT_EQ(*BytesReadByProcess() - before >= kItem, step.readAgain) << step.secondsAfterWriting << " s";
  }
}

TEST(BookSource, ABookRebuiltWhileServedIsReadAgain) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "old"}}));
  BackDate(book.FsPath());
  const auto source = OpenBookFile(book.FsPath(), kCodePage);
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("page.png")), "old");

  // Rebuilt as build writes it: a new file put in the old one's place.
  const fs::path fresh = book.FsPath().parent_path() / "fresh.exe";
  testing::WriteWholeFile(fresh, payload::testing::NamedBookBytes({{"other.png", "x"}, {"page.png", "new!"}}));
  BackDate(fresh);
  fs::rename(fresh, book.FsPath());
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("page.png")), "new!");
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("other.png")), "x");

  // Rewritten in place, damaged: nothing is served from it.
  std::string damaged = payload::testing::NamedBookBytes({{"page.png", "new!"}});
  damaged[damaged.size() - 13 - 8 - 16 - 1] ^= 1;
  testing::WriteWholeFile(book.FsPath(), damaged);
  EXPECT_EQ(payload::testing::RegionBytes(source->Find("page.png")), "<none>");
}

}  // namespace
}  // namespace foliant::webserve
