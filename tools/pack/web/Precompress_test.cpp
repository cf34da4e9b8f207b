// The compressed copies: which files get them, that they read back, and
// that the same bytes give the same copies.
#include "tools/pack/web/Precompress.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/pack/web/testing/PngRead.h"

namespace foliant::pack::web {
namespace {

// The fixed seed gives the same bytes on every run, since the standard defines mt19937's sequence;
// the cast keeps the low byte of each number.
std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(Precompress, GzipReadsBackWithAHeaderOfNoTimeOrName) {
  const std::string text(5000, 'x');
  const std::string gz = GzipBytes(text);
  EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10));
  EXPECT_EQ(testing::Gunzip(gz), text);
  // Empty input must still give a complete gzip stream, one that reads back as nothing.
  EXPECT_EQ(testing::Gunzip(GzipBytes("")), "");
}

TEST(Precompress, CopiesOnlyFilesOverAKilobyteThatCompress) {
  // Repeats one phrase past 4000 bytes, which leaves enough for every prefix the cases cut from
  // it.
  const std::string words = [] {
    std::string s;
    while (s.size() < 4000) s += "function page() { return ruffle; } ";
    return s;
  }();
  // The first two cases stand on either side of kSmallestPrecompressed. In the last, 3700 of the
  // 4000 bytes are noise that does not shrink, so the copy stays above the 3600 bytes that nine
  // tenths allow.
  const struct {
    const char* What;
    std::string Bytes;
    bool Copied;
  } cases[] = {
      {"text of exactly 1 KB", words.substr(0, 1024), false},
      {"text of a byte more", words.substr(0, 1025), true},
      {"noise, as a picture or a movie", Noise(4000), false},
      {"noise with a little text: under a tenth saved", Noise(3700) + words.substr(0, 300), false},
  };
  for (const auto& c : cases) {
    const auto copies = CompressedCopies(c.Bytes);
    // An ASSERT, because the lines below index into copies and must not run when the count is
    // wrong.
    ASSERT_EQ(copies.size(), c.Copied ? (kBrotliBuilt ? 2u : 1u) : 0u) << c.What;
    if (!c.Copied) continue;
    EXPECT_EQ(copies[0].Suffix, ".gz");
    EXPECT_EQ(testing::Gunzip(copies[0].Bytes), c.Bytes) << c.What;
    if (kBrotliBuilt) EXPECT_EQ(copies[1].Suffix, ".br");
    // A second run over the same input must match byte for byte.
    const auto again = CompressedCopies(c.Bytes);
    for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(again[i].Bytes, copies[i].Bytes) << c.What;
  }
}

}  // namespace
}  // namespace foliant::pack::web
