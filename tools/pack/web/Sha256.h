#pragma once
// SHA-256, for the digest of a book on a shelf (shelf.json): what other
// tools compare to tell whether a book changed.

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::pack::web {

class TSha256 {
 public:
  TSha256();
  void Add(std::string_view bytes);
  // The digest in lower-case hexadecimal; the object is spent.
  std::string HexDigest();

 private:
  void Block(const uint8_t* p);
  uint32_t FState[8];
  uint8_t FBuffer[64];
  size_t FBuffered = 0;
  uint64_t FLength = 0;
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace foliant::pack::web
