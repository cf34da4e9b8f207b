#pragma once
// The texts a movie's actions hold, read to find the names it asks for:
// ActionScript 1 and 2 (the constant pools, pushed strings and getURL of
// DoAction and DoInitAction, in the main timeline and in sprites) and
// ActionScript 3 (the string pool of DoABC). A movie is outside input: every
// length is checked against what is left, nothing recurses on the input and
// the cost is linear in the file (a compressed movie's inflated size is
// bounded by kMostInflatedMovieBytes).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack::check {

// A compressed movie that declares more than this is not inflated.
inline constexpr uint32_t kMostInflatedMovieBytes = 256u << 20;

// True when the bytes begin as a movie does: "FWS", "CWS" or "ZWS" and a
// version byte.
bool LooksLikeMovie(std::string_view bytes);

struct TMovieStrings {
  uint8_t Version = 0;               // 6 and later hold UTF-8, earlier ones the ANSI code page
  std::vector<std::string> Strings;  // in the order the file holds them, repeats kept
  // Why the movie could not be read to its end (what was read before is
  // kept); none when it was.
  std::optional<std::string> Unreadable;
};

// The movie's action strings. Bytes that are no movie at all give no
// strings and Unreadable.
TMovieStrings ReadMovieStrings(std::string_view bytes);

}  // namespace foliant::pack::check
