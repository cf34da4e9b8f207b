#pragma once
// A PNG file from 8-bit RGBA pixels: the book's icon on the shelf's index.
// The same pixels always give the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant::pack::web {

// rgba: width * height * 4 bytes, rows top to bottom. Raises
// std::invalid_argument when it holds another number of bytes or a side is 0.
std::string PngFromRgba(uint32_t width, uint32_t height, std::string_view rgba);

}  // namespace foliant::pack::web
