#pragma once
// .ico files made by the tests: bitmap and PNG images of given sizes.

#include <string>
#include <vector>

namespace foliant::pack::resources::testing {

struct TIconImage {
  int Size;
  bool Png;
};

// An image's bytes: a BITMAPINFOHEADER and 32-bit pixels with their mask,
// or a PNG signature and header with filler for its data. Each image's
// bytes differ from every other's.
std::string IconImageBytes(const TIconImage& image);

std::string MakeIconFile(const std::vector<TIconImage>& images);

}  // namespace foliant::pack::resources::testing
