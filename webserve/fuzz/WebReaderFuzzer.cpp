// Feeds arbitrary blocks to the web reader. Half of the inputs are taken as
// they are; the other half become a well-formed block of the input's files
// whose index and footer are then damaged by the input and sealed again, so
// that the fuzzer spends its time behind the check sum too.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "webserve/ServeError.h"
#include "webserve/WebReader.h"
#include "webserve/testing/WebReaderBytes.h"

namespace {

using namespace foliant::webserve;

std::string BlockFromInput(const uint8_t* data, size_t size) {
  // The input: files separated by 0xFF, then after a 0xFE bytes XORed into
  // the block from its index on.
  std::string rest(reinterpret_cast<const char*>(data), size);
  std::string damage;
  if (size_t at = rest.find('\xFE'); at != std::string::npos) {
    damage = rest.substr(at + 1);
    rest.resize(at);
  }
  std::vector<std::pair<std::string, std::string>> files;
  size_t start = 0;
  for (int i = 0; start <= rest.size() && i < 8; ++i) {
    const size_t end = rest.find('\xFF', start);
    files.emplace_back("f" + std::to_string(i), rest.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string block = testing::WebReaderBytes(files);
  const size_t footer = block.size() - kWebReaderFooterSize;
  const size_t indexAt = foliant::LoadLe32(reinterpret_cast<const uint8_t*>(&block[footer]));
  for (size_t i = 0; i < damage.size() && indexAt + i < footer + 16; ++i) block[indexAt + i] ^= damage[i];
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(footer));
  foliant::StoreLe32(reinterpret_cast<uint8_t*>(&block[footer + 12]), static_cast<uint32_t>(crc));
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string block =
      data[0] & 1 ? BlockFromInput(data + 1, size - 1) : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const auto reader = WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
    for (const TWebFile& file : reader->Files()) {
      // A raw size beyond what an input can inflate to is not worth the memory.
      if (file.RawSize > (1 << 20)) continue;
      try {
        (void)reader->Inflate(file);
      } catch (const EServeError&) {
      }
    }
  } catch (const EServeError&) {
  }
  return 0;
}
