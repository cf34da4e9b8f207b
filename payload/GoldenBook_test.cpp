// One small book written out byte by byte from the format (PayloadFormat.h),
// with and without the digest: the reader and the lookup must accept it and
// the writer must produce exactly these bytes. Reader and writer are
// otherwise tested with books of the same writer, which would let both drift
// away from the format together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Stream.h"
#include "payload/ExeExtReader.h"
#include "payload/ExeItems.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

using testing::TTempFile;

// The player stand-in and the four items: 23 + 2 + 3 + 0 = 28 item bytes.
const std::string kPlayer = "MZ";
const std::vector<std::string> kItems = {
    "a.txt=1\r\nb.bin=2\r\ne=3\r\n",     // item 0, the directory
    "Hi",                                // item 1, a.txt
    std::string("\x00\xFF\x80", 3),      // item 2, b.bin
    "",                                  // item 3, e
};

// Everything after the items; numbers are 32-bit little-endian.
const std::string kSizeTable("\x17\0\0\0" "\x02\0\0\0" "\x03\0\0\0" "\0\0\0\0", 16);
const std::string kCount("\x04\0\0\0", 4);

const std::string kBookWithoutDigest =
    kPlayer + kItems[0] + kItems[1] + kItems[2] + kItems[3] + kSizeTable + kCount +
    std::string("\x00", 1) +                // digest flag: none
    std::string("\x39\0\0\0", 4) +          // length L = 28 + 16 + 13 = 57
    std::string("\x41\x56\x34\x12", 4);     // check value: 57 XOR 0x12345678

// The digest of the 28 item bytes. Their count leaves 28 modulo 64, where
// the payload digest equals RFC 1321's MD5 (md5sum gives the same).
const std::string kDigest(
    "\xb4\xa3\xa5\x02\x91\x6a\x70\x1a\x90\x9a\x71\x02\x45\x80\xd2\x40", 16);

const std::string kBookWithDigest =
    kPlayer + kItems[0] + kItems[1] + kItems[2] + kItems[3] + kDigest + kSizeTable + kCount +
    std::string("\x01", 1) +                // digest flag: present
    std::string("\x49\0\0\0", 4) +          // length L = 57 + 16 = 73
    std::string("\x31\x56\x34\x12", 4);     // check value: 73 XOR 0x12345678

struct Golden {
  const char* what;
  bool withDigest;
  const std::string& bytes;
  int64_t length;
};
const Golden kGolden[] = {
    {"without digest", false, kBookWithoutDigest, 57},
    {"with digest", true, kBookWithDigest, 73},
};

TEST(GoldenBook, TheWriterProducesItByteForByte) {
  for (const Golden& g : kGolden) {
    TMemoryStream out;
    out.WriteBuffer(kPlayer.data(), kPlayer.size());
    TPayloadWriter writer(out, g.withDigest);
    for (const std::string& item : kItems) writer.AddItem(item);
    EXPECT_EQ(writer.Finish(), g.length) << g.what;
    EXPECT_EQ(std::string(out.View()), g.bytes) << g.what;
    if (g.withDigest) {
      EXPECT_EQ(std::string(writer.Digest().begin(), writer.Digest().end()), kDigest);
    }
  }
  EXPECT_EQ(BuildDirectoryText({"a.txt", "b.bin", "e"}), kItems[0]);
}

TEST(GoldenBook, TheReaderAcceptsItAndFindsEveryItem) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.what);
    ASSERT_EQ(g.bytes.size(), kPlayer.size() + static_cast<size_t>(g.length));
    TTempFile book(g.bytes);
    TExeExtReader reader(book.Path());
    ASSERT_EQ(reader.Count(), 4);
    EXPECT_EQ(reader.Sizes(), (std::vector<int32_t>{23, 2, 3, 0}));
    EXPECT_EQ(reader.DataStart(), 2);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(reader.ReadItemString(i), kItems[i]) << i;

    const std::pair<const char*, const std::string&> named[] = {
        {"a.txt", kItems[1]}, {"B.BIN", kItems[2]}, {"e", kItems[3]}};
    for (const auto& [name, bytes] : named) {
      auto item = GetExeItemStream(name, book.Path());
      ASSERT_TRUE(item) << name;
      EXPECT_EQ(std::string(item->View()), bytes) << name;
    }
    EXPECT_EQ(GetExeItemStream("c", book.Path()), nullptr);
  }
}

std::string MessageOf(const std::string& bytes) {
  TTempFile book(bytes);
  try {
    TExeExtReader reader(book.Path());
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(accepted)";
}

// Only a flag of 0 means "no digest": any other value has the digest
// checked, so no damaged flag can switch the check off.
TEST(GoldenBook, EveryNonZeroDigestFlagHasTheDigestChecked) {
  const size_t flagAt = kBookWithDigest.size() - 9;
  for (unsigned flag : {0x01u, 0x02u, 0x80u, 0xFFu}) {
    SCOPED_TRACE(flag);
    std::string bytes = kBookWithDigest;
    bytes[flagAt] = static_cast<char>(flag);
    EXPECT_EQ(MessageOf(bytes), "(accepted)");
    TTempFile book(bytes);
    EXPECT_EQ(TExeExtReader(book.Path()).ReadItemString(1), "Hi");

    bytes[kPlayer.size() + 23] ^= 0x20;  // "hi" for "Hi"
    EXPECT_EQ(MessageOf(bytes), "Content Valid failed!");

    // A book written without a digest has none to check: its flag set
    // leaves too few bytes for the items and the digest.
    std::string plain = kBookWithoutDigest;
    plain[plain.size() - 9] = static_cast<char>(flag);
    EXPECT_EQ(MessageOf(plain), "Can not find extent section");
  }
}

}  // namespace
}  // namespace foliant::payload
