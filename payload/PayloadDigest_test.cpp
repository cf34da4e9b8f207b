#include "payload/PayloadDigest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace foliant::payload {
namespace {

std::string Hex(const TDigest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::string Digest(const std::string& data) {
  return Hex(PayloadDigest(data.data(), static_cast<uint32_t>(data.size())));
}

// The same bytes the reference values below were computed from: byte i is
// (7 i + 3) mod 256.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 255);
  return s;
}

TEST(PayloadDigest, EqualsMd5ForTheRfcSuite) {
  const std::pair<std::string, const char*> suite[] = {
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, md5] : suite) EXPECT_EQ(Digest(text), md5) << text;
}

TEST(PayloadDigest, NoDataGivesSixteenZeroBytes) {
  EXPECT_EQ(PayloadDigest(nullptr, 0), TDigest{});
  TPayloadDigester empty;
  empty.Update("", 0);
  EXPECT_EQ(empty.Final(), TDigest{});
}

// Values from an independent model of the padding rule. Lengths that leave 55
// modulo 64 hash one block more than MD5 and so differ from it; the lengths
// around them equal MD5.
TEST(PayloadDigest, HashesAnExtraBlockWhenTheRemainderIs55) {
  const std::pair<size_t, const char*> cases[] = {
      {1, "8666683506aacd900bbd5a74ac4edf68"},   {54, "eb5acae65a800805a13648f23dea0327"},
      {55, "580b6d8ecda57553da968af9ee7649ed"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"},  {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {118, "f7ee9ac5422f3dde35ddca3d87bf365b"}, {119, "97d52d6c4d870ddee5af8fa148e15ef5"},
      {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"}, {183, "47a4fd31663fbe8b395b13d86fdb2bc4"},
      {1000, "10046f077f2082ac19676b8079f1cb1a"},
  };
  for (const auto& [n, expected] : cases) EXPECT_EQ(Digest(Pattern(n)), expected) << n;
}

TEST(PayloadDigest, PiecesGiveTheSameDigestAsOneBlock) {
  const std::string data = Pattern(700);
  for (size_t n : {0u, 1u, 55u, 64u, 119u, 128u, 183u, 700u}) {
    const TDigest whole = PayloadDigest(data.data(), static_cast<uint32_t>(n));
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
      TPayloadDigester d;
      for (size_t at = 0; at < n; at += piece) d.Update(data.data() + at, std::min(piece, n - at));
      EXPECT_EQ(d.Final(), whole) << "n=" << n << " piece=" << piece;
    }
  }
}

// From 512 MiB on, the length field no longer holds the bit count: 2^29
// bytes are 2^32 bits, written as 0. The expected values come from a second
// method: MD5's compression (OpenSSL's) over the data, then the padding built
// by hand by the rules above. RFC 1321's MD5 of the same 2^29 zeros
// (aa559b4e...) differs from the first only by the length's high word.
TEST(PayloadDigest, LengthFieldWrapsFrom512MiB) {
  const std::vector<uint8_t> zeros(8 << 20);
  TPayloadDigester d;
  for (size_t done = 0; done < (size_t{1} << 29); done += zeros.size()) d.Update(zeros.data(), zeros.size());
  TPayloadDigester at512MiB = d;
  EXPECT_EQ(Hex(at512MiB.Final()), "1ed73f7ca8890c90a6e6eeedcfae4f83");
  // 55 more bytes: the length field says 440 bits, after the extra block.
  d.Update(zeros.data(), 55);
  EXPECT_EQ(Hex(d.Final()), "2af9e018f2cd96c90002846c5a7b4c87");
}

}  // namespace
}  // namespace foliant::payload
