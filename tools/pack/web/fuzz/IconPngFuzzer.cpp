// Any bytes as a book's icon image (a bitmap as a book's icon resource holds
// it): drawn into a PNG that reads back at the bitmap's size, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/pack/web/IconPng.h"
#include "tools/pack/web/testing/PngRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack;
  resources::TIconImage image;
  image.Bytes.assign(reinterpret_cast<const char*>(data), size);
  if (const auto png = web::IconImagePng(image)) {
    const web::testing::TPngPicture picture = web::testing::ReadRgbaPng(*png);
    if (picture.Rgba.size() != size_t(picture.Width) * picture.Height * 4) std::abort();
  }
  return 0;
}
