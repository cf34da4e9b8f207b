#pragma once
// Reads what the stand-in control shows of a movie: the header (stage size,
// frame rate, frame count), the stage background colour and the getURL
// actions of frame 1. Everything else in the file is skipped unread. Bad
// bytes never throw: the result then carries an error text instead of a movie.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin::swf {

struct Rgb {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const Rgb&) const = default;
};

// One ActionGetURL: both strings as the file holds them (UTF-8 from
// version 6 on, the ANSI code page before).
struct GetUrl {
  std::string Url;
  std::string Target;
  bool operator==(const GetUrl&) const = default;
};

struct Movie {
  uint8_t Version = 0;
  bool Compressed = false;
  // Stage rectangle in pixels (the file stores twips, 20 to a pixel).
  int32_t StageLeft = 0, StageTop = 0, StageWidth = 0, StageHeight = 0;
  double FrameRate = 0;
  uint16_t FrameCount = 0;
  std::optional<Rgb> Background;
  std::vector<GetUrl> FrameOneUrls;
};

struct ReadResult {
  std::optional<swf::Movie> Movie;
  std::string Error;  // empty exactly when Movie is set
};

// Movies whose uncompressed size is declared larger than this are refused,
// so that a forged length cannot make the reader allocate gigabytes.
inline constexpr uint32_t kMaxMovieBytes = 64u << 20;

ReadResult ReadMovie(std::span<const uint8_t> bytes);

}  // namespace standin::swf
