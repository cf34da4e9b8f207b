#pragma once
// Movies made in memory for tests: the smallest files that hold a stage, a
// background colour, getURL actions in frame 1 and a frame rate and count.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin::swf::testing {

using Bytes = std::vector<uint8_t>;

// Only the low 16 bits of v are written; anything above them is dropped.
inline void PutLe16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void PutLe32(Bytes& b, uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}

inline Bytes Tag(uint16_t code, const Bytes& body, bool longForm = false) {
  Bytes b;
  // A body of exactly 63 bytes already takes the long form, because 0x3F in the short length field
  // is the marker for it.
  if (body.size() < 0x3F && !longForm) {
    PutLe16(b, uint32_t(code) << 6 | uint32_t(body.size()));
  } else {
    PutLe16(b, uint32_t(code) << 6 | 0x3F);
    PutLe32(b, uint32_t(body.size()));
  }
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// RECT of (0, width, 0, height) pixels, stored in twips with 16-bit fields.
inline Bytes StageRectBytes(int width, int height) {
  // With 16-bit signed fields the largest side is 1638 pixels (32760 twips); beyond that the top
  // bit is set and the reader sees a negative edge.
  const uint32_t fields[4] = {0, uint32_t(width * 20), 0, uint32_t(height * 20)};
  const unsigned nbits = 16;
  std::vector<int> bits;
  for (int i = 4; i >= 0; --i) bits.push_back((nbits >> i) & 1);
  for (uint32_t f : fields)
    for (int i = int(nbits) - 1; i >= 0; --i) bits.push_back((f >> i) & 1);
  while (bits.size() % 8) bits.push_back(0);
  // 5 + 4 * 16 is 69 bits, padded to 72, so the rectangle takes 9 bytes whatever the size.
  Bytes b;
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t byte = 0;
    for (size_t j = 0; j < 8; ++j) byte = uint8_t(byte << 1 | bits[i + j]);
    b.push_back(byte);
  }
  return b;
}

inline Bytes GetUrlAction(const std::string& url, const std::string& target) {
  Bytes payload(url.begin(), url.end());
  payload.push_back(0);
  payload.insert(payload.end(), target.begin(), target.end());
  payload.push_back(0);
  Bytes b{0x83};
  // Counts both terminators: "a.jpg" and "_level2" make 14. The end code of the list is left to
  // the caller, so that several actions can be joined.
  PutLe16(b, uint32_t(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

struct MovieRecipe {
  int Width = 200, Height = 100;
  uint8_t Version = 8;
  // Without a value the background tag is left out altogether.
  std::optional<std::vector<uint8_t>> Background = std::vector<uint8_t>{0x10, 0x20, 0x30};
  std::vector<std::pair<std::string, std::string>> GetUrls;  // (url, target) in frame 1
  bool Compressed = false;
  int FrameRate = 24;      // frames a second (whole numbers only)
  uint16_t FrameCount = 1;
};

// The tags after the header: background, one DoAction, ShowFrame, End.
inline Bytes MovieBody(const MovieRecipe& recipe) {
  Bytes body = StageRectBytes(recipe.Width, recipe.Height);
  PutLe16(body, uint32_t(recipe.FrameRate) << 8);  // 8.8 fixed point
  PutLe16(body, recipe.FrameCount);
  auto append = [&](const Bytes& t) { body.insert(body.end(), t.begin(), t.end()); };
  if (recipe.Background) append(Tag(9, *recipe.Background));
  if (!recipe.GetUrls.empty()) {
    Bytes actions;
    for (const auto& [url, target] : recipe.GetUrls) {
      const Bytes a = GetUrlAction(url, target);
      actions.insert(actions.end(), a.begin(), a.end());
    }
    actions.push_back(0);
    append(Tag(12, actions));
  }
  append(Tag(1, {}));
  append(Tag(0, {}));
  return body;
}

// A movie file of that body: the header (FWS, or CWS with the body
// compressed by zlib), the version and the whole file's length.
inline Bytes MovieFile(const Bytes& body, uint8_t version, bool compressed) {
  Bytes b{uint8_t(compressed ? 'C' : 'F'), 'W', 'S', version};
  PutLe32(b, uint32_t(8 + body.size()));
  if (!compressed) {
    b.insert(b.end(), body.begin(), body.end());
    return b;
  }
  uLongf size = compressBound(uLong(body.size()));
  Bytes packed(size);
  compress(packed.data(), &size, body.data(), uLong(body.size()));
  b.insert(b.end(), packed.begin(), packed.begin() + long(size));
  return b;
}

inline Bytes MovieBytes(const MovieRecipe& recipe = {}) {
  return MovieFile(MovieBody(recipe), recipe.Version, recipe.Compressed);
}

}  // namespace standin::swf::testing
