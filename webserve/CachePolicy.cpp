/*
 * Chooses a Cache-Control value from a file's name, builds the ETag a file is sent with, and tests
 * a returned If-None-Match header against such a tag. The three public functions keep no state, so
 * the caller has to pass the same tag to NoneMatchHolds that it sends.
 */
#include "webserve/CachePolicy.h"

#include <cctype>

#include "base/NarrowText.h"

namespace foliant::webserve {

namespace {

// A part of a file name that is a content hash: 16 or more hexadecimal
// digits between dots ("core.ruffle.c80159b526e567babaf5.js",
// "826bb0938097485a2c9d.wasm").
bool HasContentHash(std::string_view Name) {
  size_t start = 0;
  for (;;) {
    const size_t end = Name.find('.', start);
    const std::string_view part = Name.substr(start, end == std::string_view::npos ? end : end - start);
    // The length test also keeps an empty part, as between two dots, from passing as all
    // hexadecimal.
    if (part.size() >= 16) {
      bool hex = true;
      for (const char c : part) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
      if (hex) return true;
    }
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::string_view Opaque(std::string_view Tag) { return Tag.starts_with("W/") ? Tag.substr(2) : Tag; }

}  // namespace

std::string_view WebFileCacheControl(std::string_view Name) {
  if (Name.starts_with("ruffle/") && HasContentHash(Name.substr(7))) return kKeepForGood;
  return kAskEachTime;
}

std::string WebFileETag(uint32_t BlockCrc, int64_t Offset, bool Gzip) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "\"";
  // Eight digits, highest four bits first and leading zeros kept: 0x0badcafe gives "0badcafe".
  for (int shift = 28; shift >= 0; shift -= 4) tag += kHex[(BlockCrc >> shift) & 0xF];
  tag += "-" + std::to_string(Offset) + (Gzip ? "-gz\"" : "\"");
  return tag;
}

bool NoneMatchHolds(std::string_view IfNoneMatch, std::string_view ETag) {
  if (ETag.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = IfNoneMatch.find(',', start);
    const std::string_view tag =
        TrimBlanks(IfNoneMatch.substr(start, end == std::string_view::npos ? end : end - start));
    // Empty entries are skipped, so ",," matches nothing. The quotes take part in the comparison.
    if (tag == "*" || (!tag.empty() && Opaque(tag) == Opaque(ETag))) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

}  // namespace foliant::webserve
