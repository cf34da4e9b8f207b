#pragma once
// An .ico file read for the book: its images as the icon group resource and
// the icon resources hold them, and the group written from them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack::resources {

struct TIconImage {
  uint8_t Width = 0;   // 0 stands for 256
  uint8_t Height = 0;  // 0 stands for 256
  uint8_t ColorCount = 0;
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  bool Png = false;
  std::string Bytes;  // a PNG file or a bitmap without its file header
};

// Raises EResourceError, naming the fault, for a file that is no icon file
// or is damaged: a short header, another type, no images, an image outside
// the file, of no size, over the directory or another image, or that is
// neither a PNG image nor a bitmap.
std::vector<TIconImage> ReadIconFile(std::string_view file);

// The icon group resource (GRPICONDIR) for images that are the icon
// resources firstId, firstId + 1, ...
std::string IconGroupResource(const std::vector<TIconImage>& images, uint16_t firstId);

// The sizes an icon group resource lists, as "16x16"; raises when it is
// damaged.
std::vector<std::string> IconGroupSizes(std::string_view group);

// An icon group's entry: the image as the group describes it (no bytes)
// and the id of the icon resource that holds it.
struct TIconGroupEntry {
  TIconImage Image;
  uint16_t Id = 0;
};

// Raises when the group is damaged.
std::vector<TIconGroupEntry> IconGroupEntries(std::string_view group);

}  // namespace foliant::pack::resources
