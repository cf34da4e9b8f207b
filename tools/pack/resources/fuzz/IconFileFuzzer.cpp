// Any bytes as an author's .ico file: read, or refused with EResourceError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/pack/resources/IconFile.h"
#include "tools/pack/resources/ResourceError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack::resources;
  try {
    const auto images = ReadIconFile(std::string_view(reinterpret_cast<const char*>(data), size));
    IconGroupSizes(IconGroupResource(images, 1));
  } catch (const EResourceError&) {
  }
  return 0;
}
