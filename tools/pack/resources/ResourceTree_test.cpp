// The resource tree written in the loader's layout and read back; damaged
// trees refused rather than followed.
#include "tools/pack/resources/ResourceTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/testing/PeFixture.h"

namespace foliant::pack::resources {
namespace {

using ::testing::HasSubstr;

// Checks writer and reader against each other, then looks at the raw bytes, where a mistake shared
// by both would still show. The refusal cases change single fields of one small valid section or
// build sections by hand. This address goes to both directions, since data entries store addresses
// rather than offsets.
constexpr uint32_t kRva = 0x5000;

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(ResourceTree, ReadsBackWhatItWrites) {
  TResourceTree tree = testing::TPeFixture::DefaultResources();
  tree[TResourceKey::FromId(10)][TResourceKey::FromName(u"ALPHA")][TResourceKey::FromId(0)] = {"odd", 1252};
  // Nine zero bytes look just like the padding after them, so only the stored size can tell where
  // the data ends.
  tree[TResourceKey::FromName(u"CUSTOM")][TResourceKey::FromId(3)][TResourceKey::FromId(7)] = {std::string(9, '\0'), 0};
  const std::string bytes = WriteResourceTree(tree, kRva);
  EXPECT_EQ(ReadResourceTree(bytes, kRva), tree);
}

// The loader looks names up by a binary search: in each directory the named
// entries come first, then the ids, each in order.
TEST(ResourceTree, PutsNamedEntriesFirstThenIdsInOrder) {
  TResourceTree tree;
  const auto lang = TResourceKey::FromId(0x409);
  // Ids and names go in out of order, so the order found below comes from the keys' comparison.
  for (uint16_t id : {24, 3, 14}) tree[TResourceKey::FromId(id)][TResourceKey::FromId(1)][lang] = {"x", 0};
  tree[TResourceKey::FromName(u"ZED")][TResourceKey::FromId(1)][lang] = {"z", 0};
  tree[TResourceKey::FromName(u"ABC")][TResourceKey::FromId(1)][lang] = {"a", 0};
  const std::string bytes = WriteResourceTree(tree, kRva);
  EXPECT_EQ(LoadLe16(U(bytes) + 12), 2);  // named
  EXPECT_EQ(LoadLe16(U(bytes) + 14), 3);  // ids
  std::vector<std::string> order;
  // The root's entries start after its 16-byte header, 8 bytes each; the first field holds the id
  // or the name's offset.
  for (int i = 0; i < 5; ++i) {
    const uint32_t field = LoadLe32(U(bytes) + 16 + 8 * i);
    if (field & 0x80000000) {
      const uint32_t at = field & 0x7FFFFFFF;
      std::string name;
      for (int k = 0; k < LoadLe16(U(bytes) + at); ++k) name += char(LoadLe16(U(bytes) + at + 2 + 2 * k));
      order.push_back(name);
    } else {
      order.push_back(std::to_string(field));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ABC", "ZED", "3", "14", "24"}));
  // Data addresses are RVAs, each piece of data 8-aligned.
  const TResourceTree read = ReadResourceTree(bytes, kRva);
  EXPECT_EQ(read, tree);
  // With the start assumed 0x1000 higher, the stored data addresses fall before the section.
  EXPECT_THROW(ReadResourceTree(bytes, kRva + 0x1000), EResourceError);
}

// One type, one name, and n languages that all name one data entry of
// size bytes: read as a tree, n copies of its data.
std::string SharedDataResources(uint16_t n, uint32_t size) {
  // The first two directories take 24 bytes each, so the languages start at 48. For n = 40 the
  // data entry lies at 384 and its data at 400. With 4096 bytes of data the section has 4496; the
  // first language spends 4112 of them and the second is refused.
  std::string bytes;
  const auto directory = [&](uint16_t count, uint32_t childField) {
    bytes.append(14, '\0');
    AppendLe16(bytes, count);
    for (uint16_t id = 1; id <= count; ++id) {
      AppendLe32(bytes, id);
      AppendLe32(bytes, childField);
    }
  };
  directory(1, 0x80000000 | 24);
  directory(1, 0x80000000 | 48);
  const uint32_t entryAt = 48 + 16 + 8u * n;
  directory(n, entryAt);
  // The entry's address points just behind its own 16 bytes.
  AppendLe32(bytes, kRva + entryAt + 16);
  AppendLe32(bytes, size);
  bytes.append(8, '\0');
  bytes.append(size, 'd');
  return bytes;
}

TEST(ResourceTree, RefusesDamagedTrees) {
  TResourceTree one;
  one[TResourceKey::FromId(3)][TResourceKey::FromId(1)][TResourceKey::FromId(0x409)] = {"icon", 0};
  const std::string good = WriteResourceTree(one, kRva);
  // Overwrites one 32-bit field in a copy, so each case differs from the valid section in that
  // field alone. The valid section is 96 bytes long: the data starts at 88 and is padded to 8.
  const auto patched = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    StoreLe32(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
    return bytes;
  };
  // root 16+8, type dir 16+8, name dir 16+8, data entry at 72.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut short", good.substr(0, 20), "outside the section"},
      {"directory that names itself", patched(16 + 4, 0x80000000), "reached twice"},
      {"a name that leads back to its type's directory", patched(24 + 16 + 4, 0x80000000 | 24), "reached twice"},
      {"every level one shared directory", testing::SharedLevelsResources(kRva, 40) + std::string(8192, '\0'),
       "reached twice"},
      {"languages that share their data", SharedDataResources(40, 4096), "more room than the section has"},
      {"data where a directory belongs", patched(16 + 4, 72), "data where a directory belongs"},
      {"a fourth level", patched(24 + 16 + 8 + 16 + 4, 0x80000000), "deeper than"},
      {"data before the section", patched(72, kRva - 4), "outside the section"},
      {"data past the section", patched(72 + 4, 0x10000), "outside the section"},
      {"a name outside the section", patched(16, 0x80000000 | 0xFFFF0), "outside the section"},
      {"an id above 65535", patched(16, 0x10003), "id above 65535"},
  };
  // Each refusal raises the same type, so the message is compared too; otherwise a case could pass
  // by being refused for another reason. The zero bytes added to the shared-levels case raise the
  // reader's budget, which leaves the repeated directory as the reason expected.
  for (const auto& c : cases) {
    try {
      ReadResourceTree(c.bytes, kRva);
      ADD_FAILURE() << c.name;
    } catch (const EResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
    }
  }
}

}  // namespace
}  // namespace foliant::pack::resources
