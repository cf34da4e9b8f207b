#include "payload/ExeExtReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/Errors.h"
#include "base/ReadOnlyFile.h"
#include "payload/PayloadFormat.h"
#include "payload/VerifiedDigests.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

using testing::BookBytes;
using testing::TTempFile;

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

void Put32(std::string& bytes, int64_t offsetFromEnd, uint32_t value) {
  payload::StoreLe32(reinterpret_cast<uint8_t*>(&bytes[bytes.size() - offsetFromEnd]), value);
}
uint32_t Get32(const std::string& bytes, int64_t offsetFromEnd) {
  return payload::LoadLe32(reinterpret_cast<const uint8_t*>(&bytes[bytes.size() - offsetFromEnd]));
}
// Sets L and keeps the check value consistent with it.
void PutLength(std::string& bytes, uint32_t length) {
  Put32(bytes, 8, length);
  Put32(bytes, 4, length ^ payload::kCheckMarker);
}

TEST(ExeExtReader, ReadsEveryItemAtItsOffset) {
  const std::vector<std::string> items = {"dir", "first", "", "third item"};
  for (bool digest : {true, false}) {
    testing::TTempFile book(testing::BookBytes(items, digest));
    TExeExtReader reader(book.Path());
    ASSERT_EQ(reader.Count(), 4);
    EXPECT_EQ(reader.DataStart(), static_cast<int32_t>(std::string("MZ-player-image").size()));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(reader.ReadItemString(i), items[i]) << i;
  }
}

TEST(ExeExtReader, IndexOutsideTheTableIsAnAssertion) {
  testing::TTempFile book(testing::BookBytes({"dir", "last"}));
  TExeExtReader reader(book.Path());
  EXPECT_EQ(reader.ReadItemString(1), "last");
  for (int32_t index : {2, -1, INT32_MAX, INT32_MIN})
    EXPECT_EQ(MessageOf([&] { reader.ReadItemString(index); }), "Error index (ExeExt, line 280)") << index;
}

TEST(ExeExtReader, MissingFileGivesAnEmptyReader) {
  TExeExtReader reader((std::filesystem::temp_directory_path() / "no-such-book.exe").string());
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_THROW(reader.ReadItemString(0), EAssertionFailed);
}

TEST(ExeExtReader, DirectoryIsNoFile) {
  testing::TTempFile book("x");
  TExeExtReader reader(book.FsPath().parent_path().string());
  EXPECT_EQ(reader.Count(), 0);
}

TEST(ExeExtReader, NameWithBlanksAroundItIsTakenAsItIs) {
  testing::TTempFile book(testing::BookBytes({"dir"}));
  TExeExtReader reader(" " + book.Path());
  EXPECT_EQ(reader.Count(), 0);
}

TEST(ExeExtReader, BlankNameMeansTheRunningProgram) {
  // The test program carries no payload, so reading it fails the check.
  for (const char* blank : {"", "   "})
    EXPECT_EQ(MessageOf([&] { TExeExtReader reader(blank); }), "Can not find extent section");
}

TEST(ExeExtReader, PlainExecutableHasNoExtentSection) {
  for (const std::string& bytes : {std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0", 16), std::string(),
                                   std::string("tiny"), std::string(13, '\0')}) {
    testing::TTempFile book(bytes);
    EXPECT_EQ(MessageOf([&] { TExeExtReader reader(book.Path()); }), "Can not find extent section")
        << bytes.size();
  }
}

TEST(ExeExtReader, NoItemsWithTheFlagSetSkipsTheDigest) {
  testing::TTempFile book(testing::BookBytes({}, true));
  TExeExtReader reader(book.Path());
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_THROW(reader.ReadItemString(0), EAssertionFailed);
}

TEST(ExeExtReader, EmptyItemsCarryTheDigestOfNothing) {
  const std::string bytes = testing::BookBytes({"", ""}, true);
  // digest, two sizes, trailer
  EXPECT_EQ(bytes.substr(bytes.size() - 13 - 8 - 16, 16), std::string(16, '\0'));
  testing::TTempFile book(bytes);
  TExeExtReader reader(book.Path());
  EXPECT_EQ(reader.ReadItemString(1), "");
}

TEST(ExeExtReader, FiftyFiveItemBytesNeedTheExtraBlock) {
  std::string data(55, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + 3) & 255);
  std::string bytes = testing::BookBytes({data.substr(0, 20), data.substr(20)}, true);
  testing::TTempFile good(bytes);
  EXPECT_EQ(TExeExtReader(good.Path()).ReadItemString(1), data.substr(20));

  // The same payload carrying RFC 1321's MD5 of those bytes is refused.
  const std::string md5 = "\x52\xc0\xe5\x74\xe1\x19\x8d\xe5\xfe\x3f\x8f\x11\x44\x0d\xcb\x1b";
  bytes.replace(bytes.size() - 13 - 8 - 16, 16, md5);
  testing::TTempFile rfc(bytes);
  EXPECT_EQ(MessageOf([&] { TExeExtReader reader(rfc.Path()); }), "Content Valid failed!");
}

TEST(ExeExtReader, EveryFlippedItemBitIsNoticedOnlyWithTheDigest) {
  const std::vector<std::string> items = {"book.swf=1\r\n", "FWS movie bytes"};
  for (bool digest : {true, false}) {
    const std::string clean = testing::BookBytes(items, digest);
    const size_t start = std::string("MZ-player-image").size();
    const size_t itemBytes = items[0].size() + items[1].size();
    for (size_t at = start; at < start + itemBytes; ++at) {
      for (int bit : {0, 7}) {
        std::string bytes = clean;
        bytes[at] ^= static_cast<char>(1 << bit);
        testing::TTempFile book(bytes);
        if (digest) {
          EXPECT_EQ(MessageOf([&] { TExeExtReader reader(book.Path()); }), "Content Valid failed!") << at;
        } else {
          TExeExtReader reader(book.Path());
          EXPECT_EQ(reader.ReadItemString(0) + reader.ReadItemString(1), bytes.substr(start, itemBytes));
        }
      }
    }
  }
}

// Trailers that do not describe the file they end. Each one must fail as a
// damaged payload and never read or allocate outside the file.
TEST(ExeExtReader, DamagedTrailersFailCleanly) {
  const std::string valid = testing::BookBytes({"dir", "abc"}, true);  // L = 6 + 29 + 8 = 43
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"check value off by one", [](std::string& b) { Put32(b, 4, Get32(b, 4) ^ 1); },
       "Can not find extent section"},
      {"negative count", [](std::string& b) { Put32(b, 13, 0xFFFFFFFF); }, "Range check error"},
      {"most negative count", [](std::string& b) { Put32(b, 13, 0x80000000); }, "Range check error"},
      {"length past the file", [](std::string& b) { PutLength(b, static_cast<uint32_t>(b.size() + 1)); },
       "Can not find extent section"},
      {"negative length", [](std::string& b) { PutLength(b, 0xFFFFFFF0); }, "Can not find extent section"},
      {"length shorter than its trailer", [](std::string& b) { PutLength(b, 12); },
       "Can not find extent section"},
      {"table begins before the payload", [](std::string& b) { Put32(b, 13, 8); },
       "Can not find extent section"},
      {"huge count", [](std::string& b) { Put32(b, 13, 0x7FFFFFFF); }, "Can not find extent section"},
      {"negative size", [](std::string& b) { Put32(b, 17, 0xFFFFFFFD); }, "Can not find extent section"},
      {"sizes past the items", [](std::string& b) { Put32(b, 17, 4); }, "Can not find extent section"},
      {"sizes past 2 GiB", [](std::string& b) { Put32(b, 17, 0x7FFFFFFF); Put32(b, 21, 0x7FFFFFFF); },
       "Can not find extent section"},
      {"digested range below zero", [](std::string& b) { PutLength(b, 13 + 8 + 3); },
       "Can not find extent section"},
  };
  for (const Case& c : cases) {
    std::string bytes = valid;
    c.damage(bytes);
    testing::TTempFile book(bytes);
    EXPECT_EQ(MessageOf([&] { TExeExtReader reader(book.Path()); }), c.message) << c.what;
  }
}

TEST(ExeExtReader, SizesBelowTheItemAreaAreAccepted) {
  // Without the digest nothing is read between the last item and the table.
  std::string bytes = testing::BookBytes({"dir", "abcdef"}, false);
  Put32(bytes, 17, 2);
  testing::TTempFile book(bytes);
  EXPECT_EQ(TExeExtReader(book.Path()).ReadItemString(1), "ab");
}

TEST(ExeExtReader, ReadItemAppendsFromTheStreamsPosition) {
  testing::TTempFile book(testing::BookBytes({"dir", "12345"}));
  TExeExtReader reader(book.Path());
  TMemoryStream dest;
  dest.WriteBuffer("abcdefgh", 8);
  dest.SetPosition(6);
  reader.ReadItem(1, dest);
  EXPECT_EQ(dest.View(), "abcdef12345");
  EXPECT_EQ(dest.Position(), 11);
}

// Items are read from the file that was opened and checked. Whatever
// happens to its name afterwards changes nothing the reader reads (where the
// system refuses the change while the file is open, the same holds); only a
// change to that file itself shows.
TEST(ExeExtReader, ReadsItemsFromTheFileItChecked) {
  namespace fs = std::filesystem;
  const std::string checked = testing::BookBytes({"dir", "the checked book's page"});
  const std::string other = testing::BookBytes({"dir", "a book put in its place"});
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"another book renamed over its name",
       [&](const fs::path& p) {
         const fs::path next = p.string() + ".new";
         foliant::testing::WriteWholeFile(next, other);
         std::error_code refused;
         fs::rename(next, p, refused);
       },
       "the checked book's page"},
      {"its name removed",
       [](const fs::path& p) {
         std::error_code refused;
         fs::remove(p, refused);
       },
       "the checked book's page"},
      {"the file itself cut short", [&](const fs::path& p) { foliant::testing::WriteWholeFile(p, checked.substr(0, 20)); },
       "Stream read error"},
  };
  for (const Case& c : cases) {
    TTempFile book(checked);
    const TExeExtReader reader(book.Path());
    ASSERT_EQ(reader.Count(), 2) << c.what;
    c.change(book.FsPath());
    std::string item;
    const std::string message = MessageOf([&] { item = reader.ReadItemString(1); });
    EXPECT_EQ(item.empty() ? message : item, c.expected) << c.what;
  }
}

// The tool's paths hold any characters, also where the ANSI code page
// cannot write them.
TEST(ExeExtReader, OpensAPathOfAnyCharacters) {
  namespace fs = std::filesystem;
  TTempFile scratch("");
  const fs::path dir = scratch.FsPath().parent_path() / fs::path(u8"\u0422\u0435\u0441\u0442 \u66F8");
  fs::create_directories(dir);
  const fs::path book = dir / fs::path(u8"\u043A\u043D\u0438\u0433\u0430.exe");
  foliant::testing::WriteWholeFile(book, testing::BookBytes({"dir", "page"}));
  const TExeExtReader reader(book);
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(reader.ReadItemString(1), "page");
  ASSERT_TRUE(reader.File());
  EXPECT_EQ(reader.File()->Size(), static_cast<int64_t>(foliant::testing::ReadWholeFile(book).size()));

  for (const fs::path& none : {fs::path(), dir, dir / "absent.exe"}) {
    const TExeExtReader empty(none);
    EXPECT_EQ(empty.Count(), 0) << none;
    EXPECT_FALSE(empty.File()) << none;
  }
}

TEST(ExeExtReader, EveryConstructionChecksAgain) {
  std::string bytes = testing::BookBytes({"dir", "page"});
  testing::TTempFile book(bytes);
  EXPECT_EQ(TExeExtReader(book.Path()).ReadItemString(1), "page");
  bytes[bytes.size() - 13 - 8 - 16 - 1] ^= 1;
  foliant::testing::WriteWholeFile(book.FsPath(), bytes);
  EXPECT_EQ(MessageOf([&] { TExeExtReader reader(book.Path()); }), "Content Valid failed!");
}

// The digest is checked once per state of the file. Each case starts from a
// book found right once, its state remembered as checked, changes it, and
// looks again: every change shows in the file's identity (its bytes written,
// another file put in its place, the write time put back, which the change
// time still tells) and is checked again and fails. A book written moments
// ago is never taken as checked, since a second write may fall within the
// same write-time step. Each case's book is a new file, which the system
// may give the number of a file gone before: its change time tells them apart.
TEST(ExeExtReader, TheDigestIsCheckedOncePerStateOfTheFile) {
  namespace fs = std::filesystem;
  const std::string clean = testing::BookBytes({"dir", "page"});
  std::string damaged = clean;
  damaged[damaged.size() - 13 - 8 - 16 - 1] ^= 1;  // the last item byte: "page" reads "pagd"

  const auto writeInPlace = [](const fs::path& path, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* what;
    bool settled;  // written long before it is first read
    std::function<void(const fs::path&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"bytes written in place", true, [&](const fs::path& p) { writeInPlace(p, damaged); }, "Content Valid failed!"},
      {"a longer file", true, [&](const fs::path& p) { foliant::testing::WriteWholeFile(p, "x" + damaged); },
       "Content Valid failed!"},
      {"another file, same size and write time", true,
       [&](const fs::path& p) {
         const auto time = fs::last_write_time(p);
         const fs::path other = p.string() + ".new";
         foliant::testing::WriteWholeFile(other, damaged);
         fs::last_write_time(other, time);
         fs::rename(other, p);
       },
       "Content Valid failed!"},
      {"bytes written in place, write time put back", true,
       [&](const fs::path& p) {
         const auto time = fs::last_write_time(p);
         writeInPlace(p, damaged);
         fs::last_write_time(p, time);
       },
       "Content Valid failed!"},
      {"fresh book, bytes written in place, write time put back", false,
       [&](const fs::path& p) {
         const auto time = fs::last_write_time(p);
         writeInPlace(p, damaged);
         fs::last_write_time(p, time);
       },
       "Content Valid failed!"},
  };
  const auto lookUp = [](const TTempFile& book) {
    std::string item;
    const std::string message = MessageOf([&] { item = TExeExtReader(book.Path()).ReadItemString(1); });
    return item.empty() ? message : item;
  };
  for (const Case& c : cases) {
    TTempFile book(clean);
    // Settled: written an hour back. Fresh: an hour ahead, so that it stays
    // fresh however slowly a loaded machine runs the case.
    const auto shift = c.settled ? -std::chrono::hours(1) : std::chrono::hours(1);
    fs::last_write_time(book.FsPath(),
                        std::chrono::floor<std::chrono::seconds>(fs::last_write_time(book.FsPath()) + shift));
    ASSERT_EQ(lookUp(book), "page") << c.what;
    ASSERT_EQ(lookUp(book), "page") << c.what;
    EXPECT_EQ(TVerifiedDigests::Instance().Contains(*IdentityOfName(book.FsPath())), c.settled) << c.what;
    c.change(book.FsPath());
    EXPECT_EQ(lookUp(book), c.expected) << c.what;
    EXPECT_EQ(lookUp(book), c.expected) << c.what << ", second look";
    foliant::testing::WriteWholeFile(book.FsPath(), clean);
    EXPECT_EQ(lookUp(book), "page") << c.what << ", rewritten";
  }
}

}  // namespace
}  // namespace foliant::payload
