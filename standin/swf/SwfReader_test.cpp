/*
 * Checks the movie reader on files made in memory, both for what it reads and for how it refuses.
 * Whole movies come from MovieBytes; where the tag order or an action has to be unusual, the test
 * joins the parts by hand and writes the 8-byte header last, once the body length is known.
 * Damaged files are made from good ones by changing or cutting bytes, and the exact error text
 * shows which check caught them.
 */
#include "standin/swf/SwfReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "standin/swf/testing/SwfBytes.h"

namespace standin::swf {
namespace {

using testing::Bytes;
using testing::MovieBytes;
using testing::MovieRecipe;

TEST(SwfReader, ReadsHeaderBackgroundAndFrameOneUrlsInBothEncodings) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "CWS" : "FWS");
    MovieRecipe recipe;
    recipe.Width = 760;
    recipe.Height = 500;
    recipe.Compressed = compressed;
    recipe.FrameRate = compressed ? 12 : 24;
    // 300 is 0x012C, so the compressed pass needs both bytes of the frame count.
    recipe.FrameCount = compressed ? 300 : 1;
    recipe.Background = Bytes{0x2B, 0x3A, 0x55};
    recipe.GetUrls = {{"pages/page1.png", "_level1"}, {"FSCommand:fullscreen", "true"}};
    const ReadResult r = ReadMovie(MovieBytes(recipe));
    // Has to be an ASSERT: the lines below dereference the optional, and on failure the reader's
    // own reason is printed.
    ASSERT_TRUE(r.Movie) << r.Error;
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(r.Movie->Compressed, compressed);
    EXPECT_EQ(r.Movie->Version, 8);
    EXPECT_EQ(r.Movie->StageWidth, 760);
    EXPECT_EQ(r.Movie->StageHeight, 500);
    EXPECT_DOUBLE_EQ(r.Movie->FrameRate, compressed ? 12.0 : 24.0);
    EXPECT_EQ(r.Movie->FrameCount, compressed ? 300 : 1);
    EXPECT_EQ(r.Movie->Background, (Rgb{0x2B, 0x3A, 0x55}));
    EXPECT_THAT(r.Movie->FrameOneUrls,
                ::testing::ElementsAre(GetUrl{"pages/page1.png", "_level1"},
                                       GetUrl{"FSCommand:fullscreen", "true"}));
  }
}

// The push payload contains zero bytes, which would pass for the end of the list if the reader did
// not skip payloads by their length. The getURL behind it is then the proof that the skipping
// works.
TEST(SwfReader, OnlyFrameOneCountsAndOtherActionsAreSkipped) {
  // Frame 1: a push (0x96, with payload), a play (0x06, none), then getURL.
  Bytes actions{0x96, 3, 0, 0, 'x', 0, 0x06};
  const Bytes first = testing::GetUrlAction("a.jpg", "_level2");
  actions.insert(actions.end(), first.begin(), first.end());
  actions.push_back(0);
  const Bytes later = testing::GetUrlAction("b.jpg", "_level3");
  Bytes laterActions = later;
  laterActions.push_back(0);

  Bytes body = testing::StageRectBytes(10, 10);
  testing::PutLe16(body, 12 << 8);
  testing::PutLe16(body, 2);
  // The first action tag is only 25 bytes long, so longForm is what brings the 32-bit length into
  // play. The first ShowFrame separates it from the second action tag and the colour tag.
  for (const Bytes& t : {testing::Tag(12, actions, /*longForm=*/true), testing::Tag(1, {}),
                         testing::Tag(12, laterActions), testing::Tag(9, {1, 2, 3}), testing::Tag(1, {}),
                         testing::Tag(0, {})})
    body.insert(body.end(), t.begin(), t.end());
  Bytes file{'F', 'W', 'S', 6};
  // The declared length includes the 8 header bytes.
  testing::PutLe32(file, uint32_t(8 + body.size()));
  file.insert(file.end(), body.begin(), body.end());

  const ReadResult r = ReadMovie(file);
  ASSERT_TRUE(r.Movie) << r.Error;
  EXPECT_THAT(r.Movie->FrameOneUrls, ::testing::ElementsAre(GetUrl{"a.jpg", "_level2"}));
  EXPECT_FALSE(r.Movie->Background) << "the colour tag of frame 2 is not read";
}

// Every damaged file is refused with a reason and no movie.
TEST(SwfReader, RefusesDamagedFilesWithAReason) {
  MovieRecipe recipe;
  recipe.GetUrls = {{"p.png", "_level1"}};
  const Bytes good = MovieBytes(recipe);
  recipe.Compressed = true;
  const Bytes packed = MovieBytes(recipe);
  // Takes the bytes by value, so the good movie stays intact for the other cases and calls can be
  // nested.
  auto with = [](Bytes b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); };
  // Offset of the getURL payload length: header 8, rect 9, rate/count 4,
  // background tag 5, DoAction tag header 2, action code 1.
  const size_t actionLength = 8 + 9 + 4 + 5 + 2 + 1;
  Bytes declaredHuge = good;
  // Byte 7 is the top byte of the little-endian length, which makes it about 2 GB. The size limit
  // is checked before the length is compared with the bytes present, so "movie too large" is the
  // error.
  declaredHuge[7] = 0x7F;
  MovieRecipe noWidth;
  noWidth.Width = 0;
  const Bytes emptyStage = MovieBytes(noWidth);

  // Some rows pass one check to reach a later one. "header only" declares exactly 8 bytes, so the
  // header is accepted and the missing stage rectangle fails. "action runs past its tag" claims at
  // least 240 payload bytes in a tag of 18. The garbage row overwrites the two-byte zlib header,
  // which inflate reports as bad data rather than as missing input.
  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "truncated header"},
      {"seven bytes", cut(good, 7), "truncated header"},
      {"bad signature", with(good, 0, 'G'), "not a movie: bad signature"},
      {"lower-case signature", with(good, 1, 'w'), "not a movie: bad signature"},
      {"declared below header", with(with(good, 4, 4), 5, 0), "bad header: declared length below 8 bytes"},
      {"declared huge", declaredHuge, "movie too large"},
      {"shorter than declared", cut(good, good.size() - 1),
       "truncated movie: shorter than its declared length"},
      {"header only", cut(with(good, 4, 8), 8), "truncated header"},
      {"empty stage", emptyStage, "bad header: empty stage"},
      {"action runs past its tag", with(good, actionLength, 0xF0), "truncated action"},
      {"compressed, cut short", cut(packed, 20),
       "truncated movie: compressed data ends before the declared length"},
      {"compressed, garbage", with(with(packed, 8, 0x00), 9, 0x00), "corrupt compressed data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r = ReadMovie(c.bytes);
    EXPECT_FALSE(r.Movie);
    EXPECT_EQ(r.Error, c.error);
  }
}

// The zero after "abc" is the end code of the action list and lies outside the payload. A string
// search that ran past the action's 3 bytes would find it and wrongly accept the URL.
TEST(SwfReader, RefusesGetUrlWhoseStringsAreNotTerminatedInsideTheAction) {
  // An action of length 3 holding "abc" with no terminator, then the tag ends.
  Bytes actions{0x83, 3, 0, 'a', 'b', 'c', 0};
  Bytes body = testing::StageRectBytes(10, 10);
  testing::PutLe16(body, 0);
  testing::PutLe16(body, 1);
  const Bytes t = testing::Tag(12, actions);
  body.insert(body.end(), t.begin(), t.end());
  Bytes file{'F', 'W', 'S', 8};
  testing::PutLe32(file, uint32_t(8 + body.size()));
  file.insert(file.end(), body.begin(), body.end());
  const ReadResult r = ReadMovie(file);
  EXPECT_FALSE(r.Movie);
  EXPECT_EQ(r.Error, "getURL action with unterminated strings");
}

TEST(SwfReader, ReadsOnlyAsFarAsTheDeclaredLength) {
  // Trailing bytes after the declared end are not part of the movie.
  Bytes b = MovieBytes();
  // The length in the header stays as it was, so the reader's view of the body ends before these
  // three bytes.
  b.insert(b.end(), {0xFF, 0xFF, 0xFF});
  const ReadResult r = ReadMovie(b);
  ASSERT_TRUE(r.Movie) << r.Error;
  EXPECT_EQ(r.Movie->Background, (Rgb{0x10, 0x20, 0x30}));
}

}  // namespace
}  // namespace standin::swf
