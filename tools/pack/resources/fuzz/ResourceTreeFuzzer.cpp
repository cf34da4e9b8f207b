// Any bytes as a player's resource section: read, or refused with
// EResourceError; what reads is written again and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/ResourceTree.h"
#include "tools/pack/resources/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack::resources;
  constexpr uint32_t kRva = 0x1000;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const TResourceTree tree = ReadResourceTree(bytes, kRva);
    if (ReadResourceTree(WriteResourceTree(tree, kRva), kRva) != tree) std::abort();
  } catch (const EResourceError&) {
  }
  try {
    ReadVersionResource(bytes);
  } catch (const EResourceError&) {
  }
  return 0;
}
