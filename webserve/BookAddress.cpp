#include "webserve/BookAddress.h"

#include <algorithm>

#include "base/NarrowText.h"

namespace foliant::webserve {

namespace {

// FNV-1a, 64 bits: spreads short texts well and is the same on every
// system; nothing here needs to resist a chosen collision.
uint64_t Fnv1a(std::string_view Text, uint64_t Hash = 0xcbf29ce484222325ULL) {
  for (const char c : Text) {
    Hash ^= static_cast<unsigned char>(c);
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}

}  // namespace

std::string BookKey(std::string_view BookId, std::string_view Caption, std::string_view FileName) {
  // The caption's length goes first, so that no caption and file name pose
  // as another pair.
  if (const std::string_view id = TrimBlanks(BookId, " \t\r\n"); !id.empty()) return "id:" + std::string(id);
  return "book:" + std::to_string(Caption.size()) + ":" + std::string(Caption) + LowerAscii(FileName);
}

std::array<uint16_t, kBookPortCount> BookPorts(std::string_view Key) {
  std::array<uint16_t, kBookPortCount> ports{};
  uint64_t hash = Fnv1a(Key);
  for (size_t i = 0; i < ports.size();) {
    // Each candidate from the hash of the one before, a repeat skipped.
    const auto port = static_cast<uint16_t>(kFirstBookPort + (hash >> 16) % kBookPortSpan);
    if (std::find(ports.begin(), ports.begin() + i, port) == ports.begin() + i) ports[i++] = port;
    const char bytes[2] = {static_cast<char>(port & 0xFF), static_cast<char>(port >> 8)};
    hash = Fnv1a(std::string_view(bytes, sizeof bytes), hash);
  }
  return ports;
}

std::string BookKeyDigest(std::string_view Key) {
  static constexpr char kHex[] = "0123456789abcdef";
  const uint64_t hash = Fnv1a(Key);
  std::string text(16, '0');
  for (int i = 0; i < 16; ++i) text[i] = kHex[(hash >> (60 - 4 * i)) & 0xF];
  return text;
}

}  // namespace foliant::webserve
