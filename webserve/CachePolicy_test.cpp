/*
 * Pins the caching rules with tables of names and headers: which files may be kept for good, what
 * makes two ETags differ, and which If-None-Match values count as a match.
 */
#include "webserve/CachePolicy.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

// The hashes kept for good here have 20 digits. Each refused name breaks one condition: the movie
// has a hash but lies outside "ruffle/", "c80159b526e5" has only 12 digits, and the last ends in
// "g", which is no hexadecimal digit.
TEST(CachePolicy, OnlyRufflesHashedFilesAreKeptForGood) {
  const std::pair<const char*, std::string_view> cases[] = {
      {"ruffle/core.ruffle.c80159b526e567babaf5.js", kKeepForGood},
      {"ruffle/826bb0938097485a2c9d.wasm", kKeepForGood},
      {"ruffle/ruffle.js", kAskEachTime},  // the entry names the hashed ones
      {"ruffle/LICENSE_MIT.txt", kAskEachTime},
      {"page/index.html", kAskEachTime},
      {"movies/c80159b526e567babaf5.swf", kAskEachTime},  // not Ruffle's
      {"ruffle/core.ruffle.c80159b526e5.js", kAskEachTime},  // too short to be a hash
      {"ruffle/core.ruffle.c80159b526e567babafg.js", kAskEachTime},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(WebFileCacheControl(name), expected) << name;
}

// Each inequality changes one input only, so dropping any of the three from the tag fails here.
TEST(CachePolicy, ETagsDifferByBlockPlaceAndEncoding) {
  const std::string tag = WebFileETag(0x0badcafe, 42, true);
  EXPECT_EQ(tag, "\"0badcafe-42-gz\"");
  EXPECT_NE(tag, WebFileETag(0x0badcafe, 42, false));
  EXPECT_NE(tag, WebFileETag(0x0badcaff, 42, true));
  EXPECT_NE(tag, WebFileETag(0x0badcafe, 43, true));
}

TEST(CachePolicy, IfNoneMatch) {
  const std::string tag = "\"0badcafe-42-gz\"";
  const std::pair<const char*, bool> cases[] = {
      {"\"0badcafe-42-gz\"", true},
      {"W/\"0badcafe-42-gz\"", true},
      {"\"other\", \"0badcafe-42-gz\"", true},
      {"\"other\" ,\t\"0badcafe-42-gz\" ", true},
      {"*", true},
      {"", false},
      {"\"0badcafe-42\"", false},
      {"0badcafe-42-gz", false},  // not quoted: not the same tag
      {",,", false},
  };
  for (const auto& [header, holds] : cases) EXPECT_EQ(NoneMatchHolds(header, tag), holds) << header;
  EXPECT_FALSE(NoneMatchHolds("*", "")) << "nothing matches what has no tag";
}

}  // namespace
}  // namespace foliant::webserve
