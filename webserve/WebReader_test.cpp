/*
 * Checks that a reader over a block of gzip-compressed files finds them by name, returns them
 * stored or inflated, and refuses blocks that were altered. The blocks come from WebReaderBytes,
 * and the tests then overwrite single fields: data, index and footer lie in that order, with the
 * footer taking the last kWebReaderFooterSize bytes. The check sum covers data and index but not
 * the footer, so an edit in the index has to go through Resealed to be met for itself. The last
 * test puts a block inside a whole book and opens it from disk.
 */
#include "webserve/WebReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "payload/ExeItems.h"
#include "payload/testing/BookBuilder.h"
#include "webserve/ServeError.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::webserve {
namespace {

using payload::testing::BookBytes;
using payload::testing::TTempFile;
using testing::WebReaderBytes;

// Bytes that do not compress, and more of them than one piece of a read
// (1 MiB), so that the check sum and inflating go across pieces.
std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  // A xorshift generator with a fixed seed, so every call gives the same sequence and
  // Noise(100'000) is a prefix of Noise(100'001). The seed must not be zero: shifts and XORs would
  // keep it zero.
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

// Holds an empty file, one longer than a piece of a read, and one of a repeated byte that packs
// very small. The order matters, as the book test takes big.wasm as entry 2.
const std::vector<std::pair<std::string, std::string>>& Files() {
  static const std::vector<std::pair<std::string, std::string>> files{
      {"page/index.html", "<!doctype html><title>t</title>"},
      {"page/empty.js", ""},
      {"ruffle/big.wasm", Noise(2'500'000)},
      {"movies/steel.swf", std::string(70'000, 'S')},
  };
  return files;
}

std::string Read(const TWebReader& reader, const TWebFile& file) {
  std::string bytes(static_cast<size_t>(file.Size), '\0');
  EXPECT_EQ(reader.ReadAt(file.Offset, bytes.data(), bytes.size()), bytes.size());
  return bytes;
}

// The block's check sum written again after an edit, so that the edit is
// what the reader meets.
std::string Resealed(std::string block) {
  const size_t body = block.size() - kWebReaderFooterSize;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(body));
  // The sum is the footer's fourth 32-bit field, after the index position, the file count and the
  // block size, hence 12 bytes in.
  StoreLe32(reinterpret_cast<uint8_t*>(&block[body + 12]), static_cast<uint32_t>(crc));
  return block;
}

TEST(WebReader, FindsEveryFileAsStoredAndInflated) {
  const std::string block = WebReaderBytes(Files());
  const auto reader = WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
  ASSERT_EQ(reader->Files().size(), Files().size());
  for (const auto& [name, raw] : Files()) {
    const TWebFile* file = reader->Find(name);
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(file->RawSize, static_cast<int64_t>(raw.size()));
    // Gzip gives the same bytes for the same input, so the stored form can be compared whole.
    EXPECT_EQ(Read(*reader, *file), testing::Gzip(raw)) << name;
    EXPECT_EQ(reader->Inflate(*file), raw) << name;
  }
  // Names match by exact case and full path only.
  EXPECT_EQ(reader->Find("page/INDEX.html"), nullptr);
  EXPECT_EQ(reader->Find("index.html"), nullptr);
  char spare[4];
  EXPECT_EQ(reader->ReadAt(reader->Size(), spare, sizeof spare), 0u);
}

// A client that does not take gzip asks for a file range by range: each file
// is inflated once while it stays among those asked for last, and what is
// kept never passes the bound (the least recently asked for goes first; a
// file larger than the bound is never kept).
TEST(WebReader, InflatedFilesAreKeptWithinABound) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"a", Noise(100'000)}, {"b", Noise(100'001)}, {"c", Noise(100'002)}, {"huge", Noise(300'000)}};
  const std::string block = WebReaderBytes(files);
  std::map<int64_t, int> passesFrom;  // reads that start at a file's first stored byte
  const TWebReader reader(
      [&](int64_t at, void* buffer, size_t count) {
        ++passesFrom[at];
        const size_t n = std::min(count, block.size() - static_cast<size_t>(at));
        std::memcpy(buffer, block.data() + at, n);
        return n;
      },
      static_cast<int64_t>(block.size()), 250'000);
  // Each step asks for 8 ranges of one file, as a client would.
  const struct {
    const char* asked;
    int inflations;
  } steps[] = {
      {"a", 1}, {"a", 0}, {"b", 1}, {"a", 0}, {"c", 1},     // b goes: a was asked for since
      {"a", 0}, {"b", 1}, {"c", 1}, {"huge", 8}, {"huge", 8},  // too large to keep
      {"b", 0}, {"c", 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const TWebFile* file = reader.Find(steps[i].asked);
    ASSERT_NE(file, nullptr);
    // Files() keeps the order of the list the block was built from, so the file's position there
    // picks its expected bytes.
    const std::string& expected = files[static_cast<size_t>(file - reader.Files().data())].second;
    // Only the difference counts, because reads made while opening may start at the same offset: a
    // lies at 0, where the block begins.
    const int before = passesFrom[file->Offset];
    for (size_t range = 0; range < 8; ++range) {
      const std::shared_ptr<const std::string> raw = reader.Inflated(*file);
      // The contents of a, b and c begin alike, so it is the size that tells one from another.
      ASSERT_EQ(raw->size(), expected.size()) << "step " << i;
      EXPECT_EQ(raw->compare(range * 1000, 1000, expected, range * 1000, 1000), 0) << "step " << i << " range " << range;
    }
    EXPECT_EQ(passesFrom[file->Offset] - before, steps[i].inflations) << "step " << i << ": " << steps[i].asked;
    EXPECT_LE(reader.KeptInflatedBytes(), 250'000u) << "step " << i;
  }
}

TEST(WebReader, RefusesADamagedBlock) {
  const std::string good = WebReaderBytes({{"page/index.html", "<p>a</p>"}, {"page/page.js", "let a;"}});
  const size_t footer = good.size() - kWebReaderFooterSize;
  // The footer's first field is where the index starts, which equals the length of the data.
  const size_t indexAt = LoadLe32(reinterpret_cast<const uint8_t*>(&good[footer]));
  // Resealing matters for edits in the index. For a footer field it writes back the same sum,
  // since the footer is not summed.
  auto withLe32 = [&](size_t at, uint32_t value, bool reseal) {
    std::string block = good;
    StoreLe32(reinterpret_cast<uint8_t*>(&block[at]), value);
    return reseal ? Resealed(block) : block;
  };
  // An index record is two bytes of name length, the name (15 bytes for page/index.html), then
  // offset, stored size and raw size of four bytes each; so + 4 reaches the stored size and + 8
  // the raw size. A count of 3 runs past the two records, and a count of 1 leaves one over.
  const std::pair<const char*, std::string> cases[] = {
      {"a data byte changed", [&] { std::string b = good; b[3] ^= 1; return b; }()},
      {"no marker", [&] { std::string b = good; b.back() = 'X'; return b; }()},
      {"cut at its start", good.substr(1)},
      {"shorter than a footer", good.substr(footer + 1)},
      {"size not its own", withLe32(footer + 8, static_cast<uint32_t>(good.size() + 1), false)},
      {"index beyond the footer", withLe32(footer, static_cast<uint32_t>(footer + 1), true)},
      {"a file count far too large", withLe32(footer + 4, 0x7FFFFFFF, true)},
      {"one file more than the index holds", withLe32(footer + 4, 3, true)},
      {"one file less than the index holds", withLe32(footer + 4, 1, true)},
      {"a file beyond the data", withLe32(indexAt + 2 + 15 + 4, 0x10000, true)},
      {"a file that says it inflates to 4 GiB", withLe32(indexAt + 2 + 15 + 8, 0xFFFFFFFF, true)},
  };
  for (const auto& [what, block] : cases) {
    EXPECT_THROW(WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size()), EServeError)
        << what;
  }
}

TEST(WebReader, InflatingRefusesAFileOfAnotherSize) {
  const std::string good = WebReaderBytes({{"page/index.html", "<p>hello</p>"}});
  const size_t footer = good.size() - kWebReaderFooterSize;
  const size_t rawSizeAt = LoadLe32(reinterpret_cast<const uint8_t*>(&good[footer])) + 2 + 15 + 8;
  // The text is 12 bytes long, so these are one less, one more and none. The block must still
  // open, as the mismatch is to show up only on inflating.
  for (uint32_t said : {11u, 13u, 0u}) {
    std::string block = good;
    StoreLe32(reinterpret_cast<uint8_t*>(&block[rawSizeAt]), said);
    block = Resealed(block);
    const auto reader = WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
    EXPECT_THROW(reader->Inflate(*reader->Find("page/index.html")), EServeError) << said;
  }
}

// Where a book keeps its web reader: right before its payload, which stays
// byte for byte what it is without one.
TEST(WebReader, ABookCarriesItBetweenPlayerAndPayload) {
  const std::string block = WebReaderBytes(Files());
  const std::vector<std::string> items{"book.swf=1\r\n", "FWS"};
  const std::string player = "MZ-player-image";
  const std::string without = BookBytes(items, true, player);
  const std::string with = BookBytes(items, true, player + block);
  ASSERT_EQ(with.substr(player.size() + block.size()), without.substr(player.size()));

  const TTempFile book(with);
  const auto reader = OpenBookWebReader(book.FsPath());
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Size(), static_cast<int64_t>(block.size()));
  EXPECT_EQ(reader->Inflate(*reader->Find("ruffle/big.wasm")), Files()[2].second);
  // The item must be found although the block moves the payload further into the file.
  EXPECT_EQ(payload::testing::RegionBytes(payload::LocateExeItem("book.swf", book.Path())), "FWS");

  std::string damaged = with;
  damaged[player.size() + 5] ^= 1;
  // From a book, a missing or bad block gives a null reader, where WebReaderInMemory throws.
  const std::pair<const char*, std::string> none[] = {
      {"no web reader", without},
      {"no payload", player + block},
      {"a damaged web reader", damaged},
      {"a block that says it is larger than all before the payload", [&] {
         std::string b = with;
         // This overwrites the block's size field, which the check sum does not cover, so no
         // resealing is needed.
         StoreLe32(reinterpret_cast<uint8_t*>(&b[player.size() + block.size() - 16]), 0x7FFFFFF0);
         return b;
       }()},
  };
  for (const auto& [what, bytes] : none) {
    const TTempFile file(bytes);
    EXPECT_EQ(OpenBookWebReader(file.FsPath()), nullptr) << what;
  }
  EXPECT_EQ(OpenBookWebReader(book.FsPath().parent_path() / "missing.exe"), nullptr);
}

}  // namespace
}  // namespace foliant::webserve
