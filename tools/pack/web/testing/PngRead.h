#pragma once
// Reads back the PNG files the shelf writes (8-bit RGBA, filter 0), checking
// the signature and every chunk's CRC; raises std::runtime_error otherwise.

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::pack::web::testing {

struct TPngPicture {
  uint32_t Width = 0, Height = 0;
  std::string Rgba;
};

TPngPicture ReadRgbaPng(std::string_view png);

// Inflates a gzip file (zlib's own reader); raises when it is damaged.
std::string Gunzip(std::string_view gz);

}  // namespace foliant::pack::web::testing
