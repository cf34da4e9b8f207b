// A player's resources rewritten with the book's icon and version texts, on
// images laid out as our 32- and 64-bit players are: what must move moves,
// everything else stays byte for byte.
#include "tools/pack/resources/BookResources.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "tools/pack/resources/IconFile.h"
#include "tools/pack/resources/PeChecksum.h"
#include "tools/pack/resources/PeImage.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/testing/IconFixture.h"
#include "tools/pack/resources/testing/PeFixture.h"

namespace foliant::pack::resources {
namespace {

using testing::kFixtureFileAlignment;
using testing::kFixtureSectionAlignment;
using testing::MakeIconFile;
using testing::MakePeImage;
using testing::TPeFixture;
using ::testing::HasSubstr;

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

const TPeSection& Named(const TPeImage& pe, const std::string& name) {
  for (const TPeSection& s : pe.Sections())
    if (s.Name == name) return s;
  throw std::runtime_error("no section " + name);
}

std::string SectionBytes(const TPeImage& pe, const std::string& name, size_t size) {
  return pe.Bytes().substr(Named(pe, name).PointerToRawData, size);
}

TVersionInfo SomeVersion() {
  TVersionInfo info;
  info.FileVersion = info.ProductVersion = {1, 2, 3, 4};
  info.Strings = {{"CompanyName", "Example Books"}, {"ProductName", "The Book"}};
  return info;
}

// Three icon sizes; the large images make the resources pass one page, so
// that the sections after them move in memory as well as in the file.
const std::vector<testing::TIconImage> kIcons = {{16, false}, {48, false}, {256, true}};
const std::vector<testing::TIconImage> kLargeIcons = {{16, false}, {48, false}, {64, false}, {256, true}};

class BookResources : public ::testing::TestWithParam<bool> {};

TEST_P(BookResources, ReplacesIconsAndVersionAndKeepsTheRest) {
  TPeFixture fixture;
  fixture.Is64 = GetParam();
  for (const auto& icons : {kIcons, kLargeIcons}) {
    const std::string player = MakePeImage(fixture);
    const std::string iconFile = MakeIconFile(icons);
    const std::string book = ChangeResources(player, {iconFile, SomeVersion()});
    const TPeImage before(player), after(book);
    EXPECT_EQ(after.Is64(), fixture.Is64);

    // The resources: one group with every image as a fresh icon resource,
    // the version, and the player's other resources as they were.
    const TResourceTree tree = ReadResourceTree(after.ResourceBytes(), after.ResourceRva());
    const auto lang = TResourceKey::FromId(0x409);
    const TNames& iconNames = tree.at(TResourceKey::FromId(kTypeIcon));
    ASSERT_EQ(iconNames.size(), icons.size());
    const auto images = ReadIconFile(iconFile);
    for (size_t i = 0; i < icons.size(); ++i)
      EXPECT_EQ(iconNames.at(TResourceKey::FromId(uint16_t(i + 1))).at(lang).Bytes, images[i].Bytes) << i;
    const TNames& groups = tree.at(TResourceKey::FromId(kTypeGroupIcon));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->first, TResourceKey::FromId(1));  // the player loads its icon group by this id
    EXPECT_EQ(groups.begin()->second.at(lang).Bytes, IconGroupResource(images, 1));
    const TResourceTree old = ReadResourceTree(before.ResourceBytes(), before.ResourceRva());
    EXPECT_EQ(tree.at(TResourceKey::FromId(10)), old.at(TResourceKey::FromId(10)));
    EXPECT_EQ(tree.at(TResourceKey::FromId(24)), old.at(TResourceKey::FromId(24)));
    const TResourceSummary summary = ReadResourceSummary(book);
    EXPECT_EQ(summary.Version->Strings, SomeVersion().Strings);

    // The layout: the resource section's sizes, the sections after it
    // moved with their bytes, the directories and the image's size.
    const TPeSection& rsrc = Named(after, ".rsrc");
    EXPECT_EQ(rsrc.VirtualAddress, Named(before, ".rsrc").VirtualAddress);
    EXPECT_EQ(rsrc.SizeOfRawData % kFixtureFileAlignment, 0u);
    EXPECT_GE(rsrc.SizeOfRawData, rsrc.VirtualSize);
    EXPECT_EQ(after.Directories()[kDirectoryResource].Size, rsrc.VirtualSize);
    const uint32_t rsrcEnd =
        rsrc.VirtualAddress + (rsrc.VirtualSize + kFixtureSectionAlignment - 1) / kFixtureSectionAlignment *
                                  kFixtureSectionAlignment;
    const TPeSection& reloc = Named(after, ".reloc");
    const TPeSection& link = Named(after, "/4");
    EXPECT_EQ(reloc.VirtualAddress, rsrcEnd);
    EXPECT_EQ(reloc.PointerToRawData, rsrc.PointerToRawData + rsrc.SizeOfRawData);
    EXPECT_EQ(link.VirtualAddress, rsrcEnd + kFixtureSectionAlignment);
    EXPECT_EQ(after.Directories()[kDirectoryBaseReloc].VirtualAddress, reloc.VirtualAddress);
    const size_t relocSize = sizeof testing::kFixtureRelocations - 1;
    const size_t linkSize = sizeof testing::kFixtureDebugLink - 1;
    EXPECT_EQ(SectionBytes(after, ".reloc", relocSize), SectionBytes(before, ".reloc", relocSize));
    EXPECT_EQ(SectionBytes(after, "/4", linkSize), SectionBytes(before, "/4", linkSize));
    EXPECT_EQ(SectionBytes(after, ".text", 0x180), SectionBytes(before, ".text", 0x180));
    EXPECT_EQ(book.size(), link.PointerToRawData + link.SizeOfRawData);
    const size_t optionalAt = LoadLe32(U(book) + 0x3C) + 24;
    EXPECT_EQ(LoadLe32(U(book) + optionalAt + 56), link.VirtualAddress + kFixtureSectionAlignment);
    EXPECT_EQ(int64_t(LoadLe32(U(book) + optionalAt + 8)) - LoadLe32(U(player) + optionalAt + 8),
              int64_t(rsrc.SizeOfRawData) - Named(before, ".rsrc").SizeOfRawData);
    EXPECT_EQ(LoadLe32(U(book) + after.ChecksumOffset()), PeChecksum(book, after.ChecksumOffset()));
    EXPECT_NE(PeChecksum(book, after.ChecksumOffset()), 0u);
  }
}

TEST_P(BookResources, SetsEitherAloneAndLeavesTheOtherAsItWas) {
  TPeFixture fixture;
  fixture.Is64 = GetParam();
  const std::string player = MakePeImage(fixture);
  const TResourceSummary icon = ReadResourceSummary(ChangeResources(player, {MakeIconFile(kIcons), std::nullopt}));
  EXPECT_EQ(icon.IconSizes, (std::vector<std::string>{"16x16", "48x48", "256x256"}));
  EXPECT_FALSE(icon.Version);
  const TResourceSummary version = ReadResourceSummary(ChangeResources(player, {std::nullopt, SomeVersion()}));
  EXPECT_EQ(version.IconSizes, (std::vector<std::string>{"16x16"}));
  EXPECT_EQ(version.Version->FileVersion, (TVersionNumber{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Bitness, BookResources, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Player64" : "Player32"; });

TEST(BookResourcesRefusal, RefusesPlayersItCannotRewrite) {
  const auto with = [](auto change) {
    TPeFixture fixture;
    change(fixture);
    return MakePeImage(fixture);
  };
  const struct {
    const char* name;
    std::string player;
    const char* says;
  } cases[] = {
      {"no resources", with([](TPeFixture& f) { f.WithResources = false; }), "has no resource section"},
      {"writable section after them", with([](TPeFixture& f) { f.WritableAfterResources = true; }),
       "section .reloc after its resources is one the program may address in place"},
      {"imports after them", with([](TPeFixture& f) { f.ImportsAfterResources = true; }),
       "section .reloc after its resources holds data the program addresses in place"},
      {"signed", with([](TPeFixture& f) { f.Signed = true; }), "is signed"},
      {"no program", "MZ player image bytes", "no Windows program"},
      {"no PE header", std::string("MZ") + std::string(200, '\0'), "no PE signature"},
  };
  for (const auto& c : cases) {
    try {
      ChangeResources(c.player, {MakeIconFile(kLargeIcons), SomeVersion()});
      ADD_FAILURE() << c.name;
    } catch (const EResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
    }
  }
}

// The checksum as the system computes it (CheckSumMappedFile), on a known
// image: words summed with carries folded, the field skipped, the length
// added.
TEST(PeChecksum, SumsWordsFoldsCarriesAndAddsTheLength) {
  const std::string bytes("\xFF\xFF\x01\x00\xAA\xBB\xCC\xDD\x07", 9);
  // FFFF + 0001 = 0x10000 -> 0x0001; field at 4 skipped; + 0x0007; + 9.
  EXPECT_EQ(PeChecksum(bytes, 4), 0x0001u + 0x0007u + 9u);
}

// A book is summed as it is written: pieces split anywhere, at odd offsets
// and through the field, sum as the whole does.
TEST(PeChecksum, PiecesSumAsTheWhole) {
  std::string file;
  for (int i = 0; i < 1001; ++i) file.push_back(static_cast<char>(i * 37 + 11));
  const size_t field = 217;
  for (const size_t piece : {1u, 2u, 3u, 218u, 999u}) {
    TPeChecksum checksum(field);
    for (size_t at = 0; at < file.size(); at += piece)
      checksum.Add(file.data() + at, std::min(piece, file.size() - at));
    EXPECT_EQ(checksum.Value(), PeChecksum(file, field)) << piece;
  }
  std::string changed = file;
  changed[field + 2] ^= 0x5A;  // inside the field: no difference
  EXPECT_EQ(PeChecksum(changed, field), PeChecksum(file, field));
  changed[field + 4] ^= 0x5A;
  EXPECT_NE(PeChecksum(changed, field), PeChecksum(file, field));
}

}  // namespace
}  // namespace foliant::pack::resources
