/*
 * Computes a 16-byte digest over data that arrives in pieces of any length. Update runs full
 * 64-byte blocks through the transform and keeps the remainder for the next call, and Final pads
 * that remainder and writes out the state. The result equals MD5 except for empty input, for
 * lengths that leave 55 modulo 64, and for totals of 2^29 bytes or more, where the bit count is
 * cut to 32 bits. Books carry this digest, so replacing it with a stock MD5 would reject some of
 * them.
 */
#include "payload/PayloadDigest.h"

#include <cstring>

namespace foliant::payload {

namespace {

// The shift s must lie between 1 and 31, as shifting a 32-bit value by 32 is undefined. The steps
// below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline uint32_t LoadLe32(const uint8_t* p) {
  uint32_t v;
  // Copying instead of casting the pointer allows data at any alignment.
  std::memcpy(&v, p, 4);  // x86 and every target of ours are little-endian
  return v;
}

// The four auxiliary functions in the forms that compile to the fewest
// dependent instructions; they equal RFC 1321's F, G, H and I bit for bit.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Takes the bits of x where z is set and those of y elsewhere.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Uses the array w of the surrounding function. The sums wrap modulo 2^32, which unsigned
// arithmetic guarantees.
#define MD5_STEP(f, a, b, c, d, k, t, s) \
  (a) += f((b), (c), (d)) + w[k] + (t);  \
  (a) = Rotl((a), (s)) + (b)

// Zero blocks leave the state unchanged, so Update may call this with less than a block at hand.
void TransformBlocks(uint32_t state[4], const uint8_t* data, size_t blocks) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks != 0; --blocks, data += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadLe32(data + 4 * i);
    // Kept for the additions at the end of the block, since the steps overwrite all four.
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    // The registers move one place with every step, so each of them is renewed once in four steps.
    MD5_STEP(MD5_F, a, b, c, d, 0, 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, 1, 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, 2, 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, 3, 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, 4, 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, 5, 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, 6, 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, 7, 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, 8, 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, 9, 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, 10, 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, 11, 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, 12, 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, 13, 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, 14, 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, 15, 0x49b40821, 22);

    // From here on each round takes the words in another order. This one moves on by 5 modulo 16:
    // 1, 6, 11, then 16, which is word 0.
    MD5_STEP(MD5_G, a, b, c, d, 1, 0xf61e2562, 5);
    MD5_STEP(MD5_G, d, a, b, c, 6, 0xc040b340, 9);
    MD5_STEP(MD5_G, c, d, a, b, 11, 0x265e5a51, 14);
    MD5_STEP(MD5_G, b, c, d, a, 0, 0xe9b6c7aa, 20);
    MD5_STEP(MD5_G, a, b, c, d, 5, 0xd62f105d, 5);
    MD5_STEP(MD5_G, d, a, b, c, 10, 0x02441453, 9);
    MD5_STEP(MD5_G, c, d, a, b, 15, 0xd8a1e681, 14);
    MD5_STEP(MD5_G, b, c, d, a, 4, 0xe7d3fbc8, 20);
    MD5_STEP(MD5_G, a, b, c, d, 9, 0x21e1cde6, 5);
    MD5_STEP(MD5_G, d, a, b, c, 14, 0xc33707d6, 9);
    MD5_STEP(MD5_G, c, d, a, b, 3, 0xf4d50d87, 14);
    MD5_STEP(MD5_G, b, c, d, a, 8, 0x455a14ed, 20);
    MD5_STEP(MD5_G, a, b, c, d, 13, 0xa9e3e905, 5);
    MD5_STEP(MD5_G, d, a, b, c, 2, 0xfcefa3f8, 9);
    MD5_STEP(MD5_G, c, d, a, b, 7, 0x676f02d9, 14);
    MD5_STEP(MD5_G, b, c, d, a, 12, 0x8d2a4c8a, 20);

    MD5_STEP(MD5_H, a, b, c, d, 5, 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, 8, 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, 11, 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, 14, 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, 1, 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, 4, 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, 7, 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, 10, 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, 13, 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, 0, 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, 3, 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, 6, 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, 9, 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, 12, 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, 15, 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, 2, 0xc4ac5665, 23);

    MD5_STEP(MD5_I, a, b, c, d, 0, 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, 7, 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, 14, 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, 5, 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, 12, 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, 3, 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, 10, 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, 1, 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, 8, 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, 15, 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, 6, 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, 13, 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, 4, 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, 11, 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, 2, 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, 9, 0xeb86d391, 21);

    // Adding the values from before the block ties it to all earlier ones. Without this the steps
    // could be undone one by one.
    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

}  // namespace

TPayloadDigester::TPayloadDigester()
    : FState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, FBlock{} {}

void TPayloadDigester::Update(const void* data, size_t length) {
  if (length == 0) return;  // data may be null then
  auto* p = static_cast<const uint8_t*>(data);
  FTotal += length;
  if (FUsed != 0) {
    // With 60 bytes kept and 10 arriving, 4 fill the block, which is transformed, and the other 6
    // are kept at the end.
    const size_t take = std::min(length, sizeof FBlock - FUsed);
    std::memcpy(FBlock + FUsed, p, take);
    FUsed += take;
    p += take;
    length -= take;
    // The block is still not full and all input is used up, so nothing may be transformed yet.
    if (FUsed < sizeof FBlock) return;
    TransformBlocks(FState, FBlock, 1);
    FUsed = 0;
  }
  const size_t whole = length / 64;
  TransformBlocks(FState, p, whole);
  p += whole * 64;
  length -= whole * 64;
  // The kept part is empty at this point and fewer than 64 bytes are left, so they always fit.
  std::memcpy(FBlock, p, length);
  FUsed = length;
}

// Leaves the state transformed and does not reset it, so it is meant to be called once, after the
// last Update.
TDigest TPayloadDigester::Final() {
  TDigest out{};
  // Empty input gives sixteen zero bytes, not the MD5 of an empty string.
  if (FTotal == 0) return out;

  // The padding keeps at least 10 bytes after the data: 0x80, a zero byte
  // or more, and the eight-byte length. MD5 keeps 9, which is where the
  // extra block for a remainder of 55 comes from.
  uint8_t tail[128] = {};
  std::memcpy(tail, FBlock, FUsed);
  tail[FUsed] = 0x80;
  // A remainder of 54 still fits one block, as 54 + 10 = 64, while 55 takes two. The largest
  // remainder, 63, needs 73 bytes and fits the 128.
  const size_t tailLength = FUsed + 10 <= 64 ? 64 : 128;
  const uint32_t bits = static_cast<uint32_t>(FTotal * 8);  // modulo 2^32
  // Only the lower four bytes of the length field are filled, lowest first, and the upper four
  // stay zero. For 28 bytes of data the count is 224, stored as E0 00 00 00.
  for (int i = 0; i < 4; ++i) tail[tailLength - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  TransformBlocks(FState, tail, tailLength / 64);

  // Each state word goes out lowest byte first, whatever the byte order of the machine.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(FState[i] >> (8 * j));
  return out;
}

TDigest PayloadDigest(const void* buffer, uint32_t length) {
  TPayloadDigester digester;
  digester.Update(buffer, length);
  return digester.Final();
}

}  // namespace foliant::payload
