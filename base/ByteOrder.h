#pragma once
// Little-endian integers in byte buffers: the one home of the byte order
// that the book's formats use, whatever the machine's own.

#include <cstdint>
#include <string>

namespace foliant {

inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void AppendLe16(std::string& out, uint16_t v) {
  uint8_t b[2];
  StoreLe16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}
inline void AppendLe32(std::string& out, uint32_t v) {
  uint8_t b[4];
  StoreLe32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace foliant
