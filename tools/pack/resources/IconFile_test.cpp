// Reading an author's .ico file: every image as it is, and a clear refusal
// for each way the file can be damaged.
#include "tools/pack/resources/IconFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/testing/IconFixture.h"

namespace foliant::pack::resources {
namespace {

using testing::IconImageBytes;
using testing::MakeIconFile;
using ::testing::HasSubstr;

TEST(IconFile, ReadsEveryImageAsItIsPngOnesToo) {
  // The sizes include 256 to cover the one that is stored as 0, and the last image is a PNG so
  // that both kinds pass through one file.
  const std::vector<testing::TIconImage> made = {{16, false}, {48, false}, {256, true}};
  const auto images = ReadIconFile(MakeIconFile(made));
  ASSERT_EQ(images.size(), 3u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(images[i].Bytes, IconImageBytes(made[i])) << i;
    EXPECT_EQ(images[i].Png, made[i].Png) << i;
    EXPECT_EQ(images[i].BitCount, 32) << i;
  }
  EXPECT_EQ(images[2].Width, 0);  // 256
  // Writing the group and reading it back checks that both agree on the entry layout and that a
  // width of 0 comes out as 256. The first id plays no part in the sizes.
  EXPECT_EQ(IconGroupSizes(IconGroupResource(images, 7)), (std::vector<std::string>{"16x16", "48x48", "256x256"}));
}

TEST(IconFile, GroupNamesTheIconsFromTheFirstIdOnwards) {
  const auto images = ReadIconFile(MakeIconFile({{16, false}, {32, true}}));
  const std::string group = IconGroupResource(images, 5);
  // A 6-byte header and two 14-byte entries make 34 bytes. The second entry starts at 20, so its
  // id is at 32; within an entry the image's length is at 8 and the id at 12.
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  const auto* p = reinterpret_cast<const uint8_t*>(group.data());
  EXPECT_EQ(LoadLe16(p + 4), 2);
  EXPECT_EQ(LoadLe32(p + 6 + 8), images[0].Bytes.size());
  EXPECT_EQ(LoadLe16(p + 6 + 12), 5);
  EXPECT_EQ(LoadLe16(p + 6 + 14 + 12), 6);
}

// Each damage, made on a good file of a bitmap and a PNG image.
TEST(IconFile, RefusesDamagedFiles) {
  const std::string good = MakeIconFile({{16, false}, {256, true}});
  // Overwrites bytes in place without changing the length, so each row has one damage and the
  // other offsets stay true. Values with a NUL are passed with their length, as a plain literal
  // would end at it.
  const auto patched = [&](size_t at, std::string bytes) {
    std::string file = good;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  const auto le32 = [](uint32_t v) {
    std::string s;
    AppendLe32(s, v);
    return s;
  };
  // The second entry's offset field, at 6 + 16 + 12 = 34, gives the place of the PNG image for the
  // rows that damage it or move it.
  const uint32_t secondAt = LoadLe32(reinterpret_cast<const uint8_t*>(good.data()) + 6 + 16 + 12);
  // The size 0xFFFFFFF0 added to an offset of 38 would wrap to 22 in 32 bits, so that row guards
  // the bounds check against overflow. Moving the second image 8 bytes back keeps it inside the
  // file but over its neighbour. The PNG row changes the sixth byte, leaving the first four intact
  // so that the image is still taken for a PNG.
  const struct {
    const char* name;
    std::string file;
    const char* says;
  } cases[] = {
      {"empty", "", "shorter than its header"},
      {"truncated header", good.substr(0, 5), "shorter than its header"},
      {"a cursor", patched(2, std::string("\2\0", 2)), "no icon"},
      {"reserved field set", patched(0, std::string("\1\0", 2)), "no icon"},
      {"no images", patched(4, std::string("\0\0", 2)), "holds no images"},
      {"directory cut short", good.substr(0, 6 + 16 + 8), "shorter than its directory"},
      {"image past the end", patched(6 + 12, le32(static_cast<uint32_t>(good.size()))), "outside the file"},
      {"image size past the end", patched(6 + 8, le32(0xFFFFFFF0)), "outside the file"},
      {"file cut inside an image", good.substr(0, good.size() - 1), "outside the file"},
      {"image of no bytes", patched(6 + 8, le32(0)), "has no bytes"},
      {"image over the directory", patched(6 + 12, le32(10)), "over the file's directory"},
      {"images overlap", patched(6 + 16 + 12, le32(secondAt - 8)), "overlap"},
      {"bad PNG signature", patched(secondAt + 5, "\x0B"), "PNG signature"},
      {"neither PNG nor bitmap", patched(6 + 16 * 2, "GIF8"), "neither a PNG image nor a bitmap"},
  };
  for (const auto& c : cases) {
    try {
      // A file that is read without an error must fail the row, hence the explicit failure after
      // the call.
      ReadIconFile(c.file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const EResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
    }
  }
}

}  // namespace
}  // namespace foliant::pack::resources
