// The version resource: numbers as authors write them, texts that fit and
// texts that do not.
#include "tools/pack/resources/VersionInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack::resources {
namespace {

using ::testing::HasSubstr;

// Covers parsing of version numbers, a round trip of the whole resource, the size limits and
// damaged input. The round trip also reads the fixed part at its raw offsets, independently of the
// reader. Refused numbers include 0000065535, whose value would fit but which has more than six
// digits.
TEST(VersionInfo, ReadsFourNumbersBelow65536) {
  EXPECT_EQ(ParseVersionNumber("1.2.3.4"), (TVersionNumber{1, 2, 3, 4}));
  EXPECT_EQ(ParseVersionNumber("65535.0.007.65535"), (TVersionNumber{65535, 0, 7, 65535}));
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.65536", "1.2.3.-4", "1..3.4", "1.2.3.4 ", " 1.2.3.4",
                          "a.b.c.d", "1.2.3.4x", "1.2.3.0000065535", "99999999999.0.0.0"}) {
    try {
      ParseVersionNumber(bad);
      ADD_FAILURE() << bad;
    } catch (const EResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr("four numbers below 65536")) << bad;
    }
  }
}

TEST(VersionInfo, WritesWhatItReadsBack) {
  TVersionInfo info;
  info.FileVersion = {1, 2, 3, 4};
  info.ProductVersion = {5, 6, 7, 8};
  // Covers two-byte characters, one that needs a surrogate pair in UTF-16, and an empty text.
  info.Strings = {{"CompanyName", "Ünïcode & Co."}, {"FileDescription", "Die Bücher 📚"}, {"Comments", ""}};
  const std::string resource = WriteVersionResource(info);
  // The root's length covers the whole resource, with no padding after it.
  EXPECT_EQ(LoadLe16(reinterpret_cast<const uint8_t*>(resource.data())), resource.size());
  const TVersionInfo read = ReadVersionResource(resource);
  EXPECT_EQ(read.FileVersion, info.FileVersion);
  EXPECT_EQ(read.ProductVersion, info.ProductVersion);
  EXPECT_EQ(read.Strings, info.Strings);
  // The fixed part as the system reads it: signature, then the file
  // version's high and low halves.
  const size_t fixedAt = resource.find(std::string("\xBD\x04\xEF\xFE", 4));
  ASSERT_NE(fixedAt, std::string::npos);
  EXPECT_EQ(fixedAt % 4, 0u);
  EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(resource.data()) + fixedAt + 8), 0x00010002u);
  EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(resource.data()) + fixedAt + 12), 0x00030004u);
}

TEST(VersionInfo, RefusesTextsTooLongForTheResource) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> strings;
    const char* says;
  } cases[] = {
      // 33,000 characters are 66,000 bytes: more than one string's length can say.
      {"one text", {{"CompanyName", std::string(33000, 'x')}}, "the version text CompanyName is too long"},
      // Each fits alone; together they pass the resource's own length.
      {"all together",
       {{"CompanyName", std::string(12000, 'x')}, {"LegalCopyright", std::string(12000, 'y')},
        {"FileDescription", std::string(12000, 'z')}},
       "the version texts together is too long"},
      {"not UTF-8", {{"CompanyName", "\xC3("}}, "no UTF-8"},
  };
  // The single long text passes the check on its 33,001 characters and is refused by its block's
  // size in bytes. The three shorter ones take 24,002 bytes of value each, 72,006 together.
  for (const auto& c : cases) {
    TVersionInfo info;
    info.Strings = c.strings;
    try {
      WriteVersionResource(info);
      ADD_FAILURE() << c.name;
    } catch (const EResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
    }
  }
  TVersionInfo fits;
  // Close to the limit: 64,002 bytes of value and 254 of headers, keys, padding and other blocks
  // make 64,256.
  fits.Strings = {{"CompanyName", std::string(32000, 'x')}};
  EXPECT_EQ(ReadVersionResource(WriteVersionResource(fits)).Strings, fits.Strings);
}

TEST(VersionInfo, RefusesDamagedResources) {
  TVersionInfo info;
  info.Strings = {{"CompanyName", "Someone"}};
  const std::string good = WriteVersionResource(info);
  // Cuts at 0 and 5 leave less than a header. The other two leave a root whose stored length is
  // larger than the bytes given.
  for (size_t cut : {size_t(0), size_t(5), size_t(40), good.size() - 1}) {
    std::string damaged = good.substr(0, cut);
    EXPECT_THROW(ReadVersionResource(damaged), EResourceError) << cut;
  }
}

}  // namespace
}  // namespace foliant::pack::resources
