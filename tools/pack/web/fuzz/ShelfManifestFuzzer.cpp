// Any bytes as a shelf's manifest: refused, or a manifest that names no file
// outside the shelf or its book's folder and writes back to text that reads
// as the same manifest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/web/ShelfManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack::web;
  const auto manifest = ReadShelfManifest(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!manifest) return 0;
  for (const auto& [folder, entry] : manifest->Books)
    for (const auto& file : entry.Files)
      if (!file.starts_with(folder + "/")) std::abort();
  if (ReadShelfManifest(WriteShelfManifest(*manifest)) != manifest) std::abort();
  return 0;
}
