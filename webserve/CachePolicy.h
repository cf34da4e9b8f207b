#pragma once
// How long a browser may keep what the server sends. The page keeps one
// address per book (BookAddress.h), so a second opening can reuse Ruffle and
// the WebAssembly the browser compiled from it: Ruffle's files whose names
// carry a hash of their content are kept for good; the page, Ruffle's entry
// script and the player's movies are kept but asked after each time (an
// ETag answers 304 while unchanged); the book's own items are never kept, so
// that a rebuilt book is never shown stale.

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::webserve {

inline constexpr std::string_view kKeepForGood = "public, max-age=31536000, immutable";
inline constexpr std::string_view kAskEachTime = "no-cache";
inline constexpr std::string_view kNeverKeep = "no-store";

// For a file of the web reader by its name in the block ("ruffle/...").
std::string_view WebFileCacheControl(std::string_view Name);

// A strong validator for a file of the web reader: the block's CRC-32 with
// the file's place in it, and the encoding it is sent in (a strong ETag
// differs between encodings).
std::string WebFileETag(uint32_t BlockCrc, int64_t Offset, bool Gzip);

// Whether an If-None-Match header names this ETag (or is "*"); weak
// validators compare by their opaque part, as If-None-Match asks.
bool NoneMatchHolds(std::string_view IfNoneMatch, std::string_view ETag);

}  // namespace foliant::webserve
