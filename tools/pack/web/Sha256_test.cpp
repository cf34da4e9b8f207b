// SHA-256 against the standard's own examples, whole and in pieces.
#include "tools/pack/web/Sha256.h"

#include <gtest/gtest.h>

namespace foliant::pack::web {
namespace {

TEST(Sha256, GivesTheStandardsDigests) {
  const struct {
    std::string Text;
    const char* Digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.Text), c.Digest) << c.Text.size();
    TSha256 pieces;  // pieces that end inside, at and across a block's end
    for (size_t at = 0; at < c.Text.size(); at += 63) pieces.Add(std::string_view(c.Text).substr(at, 63));
    EXPECT_EQ(pieces.HexDigest(), c.Digest) << c.Text.size();
  }
}

}  // namespace
}  // namespace foliant::pack::web
