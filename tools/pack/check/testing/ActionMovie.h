#pragma once
// Movies made in memory for the check's tests: action tags that hold
// strings (AS1/2 constant pools, pushes and getURL; an AS3 string pool), in
// the main timeline or a sprite, in an uncompressed or zlib-compressed file.

#include <string>
#include <vector>

#include "standin/swf/testing/SwfBytes.h"

namespace foliant::pack::check::testing {

using Bytes = standin::swf::testing::Bytes;
using standin::swf::testing::PutLe16;
using standin::swf::testing::PutLe32;
using standin::swf::testing::Tag;

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The text and the zero byte that ends it.
inline void AppendText(Bytes& to, const std::string& text) {
  to.insert(to.end(), text.c_str(), text.c_str() + text.size() + 1);
}

inline Bytes Action(uint8_t code, const Bytes& body) {
  Bytes b{code};
  PutLe16(b, uint32_t(body.size()));
  Append(b, body);
  return b;
}

inline Bytes ConstantPool(const std::vector<std::string>& strings) {
  Bytes body;
  PutLe16(body, uint32_t(strings.size()));
  for (const std::string& s : strings) AppendText(body, s);
  return Action(0x88, body);
}

// Pushes each string, with an integer and a constant reference between
// them, as compilers mix them.
inline Bytes PushStrings(const std::vector<std::string>& strings) {
  Bytes body;
  for (const std::string& s : strings) {
    body.push_back(0);
    AppendText(body, s);
    body.push_back(7);
    PutLe32(body, 42);
    body.push_back(8);
    body.push_back(0);
  }
  return Action(0x96, body);
}

inline Bytes GetUrl(const std::string& url) { return standin::swf::testing::GetUrlAction(url, "_level0"); }

// A DoAction tag of these actions, ended.
inline Bytes DoAction(const Bytes& actions) {
  Bytes body = actions;
  body.push_back(0);
  return Tag(12, body);
}

inline Bytes DoInitAction(uint16_t sprite, const Bytes& actions) {
  Bytes body;
  PutLe16(body, sprite);
  Append(body, actions);
  body.push_back(0);
  return Tag(59, body);
}

inline Bytes Sprite(uint16_t id, const std::vector<Bytes>& tags) {
  Bytes body;
  PutLe16(body, id);
  PutLe16(body, 1);
  for (const Bytes& t : tags) Append(body, t);
  Append(body, Tag(0, {}));
  return Tag(39, body, true);
}

// A DoABC tag whose string pool holds the strings (its other pools empty).
inline Bytes DoAbc(const std::vector<std::string>& strings) {
  Bytes body;
  PutLe32(body, 1);  // lazily initialised
  AppendText(body, "frame1");
  PutLe16(body, 16);
  PutLe16(body, 46);
  body.insert(body.end(), {0, 0, 0});  // no integers, unsigned integers or doubles
  body.push_back(uint8_t(strings.size() + 1));
  for (const std::string& s : strings) {
    body.push_back(uint8_t(s.size()));
    body.insert(body.end(), s.begin(), s.end());
  }
  return Tag(82, body, true);
}

// The movie: header, stage, these tags, ShowFrame and End.
inline Bytes Movie(const std::vector<Bytes>& tags, uint8_t version = 8, bool compressed = false) {
  Bytes body = standin::swf::testing::StageRectBytes(200, 100);
  PutLe16(body, 24u << 8);
  PutLe16(body, 1);
  for (const Bytes& t : tags) Append(body, t);
  Append(body, Tag(1, {}));
  Append(body, Tag(0, {}));
  return standin::swf::testing::MovieFile(body, version, compressed);
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace foliant::pack::check::testing
