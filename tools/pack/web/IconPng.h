#pragma once
// A book's icon as the shelf's index shows it: one image of the icon,
// written as a PNG file.

#include <optional>
#include <string>
#include <vector>

#include "tools/pack/resources/IconFile.h"

namespace foliant::pack::web {

// The side the index draws an icon at, in pixels of a dense phone screen.
constexpr unsigned kShelfIconSide = 64;

// The image shown: the smallest at least kShelfIconSide wide, else the
// widest; of those the deepest in colour.
const resources::TIconImage* ShelfIconImage(const std::vector<resources::TIconImage>& images);

// A PNG image as it is; a bitmap (1, 4, 8, 24 or 32 bits, uncompressed)
// drawn into RGBA, transparent where its mask says, or by its own alpha
// channel at 32 bits when that is not all 0. Nothing for a bitmap of
// another kind or that is damaged.
std::optional<std::string> IconImagePng(const resources::TIconImage& image);

}  // namespace foliant::pack::web
