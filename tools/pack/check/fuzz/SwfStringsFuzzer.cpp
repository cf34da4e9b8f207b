// Any bytes as an author's book.swf: its strings read, or why not, without
// a fault; every string read lies within the (inflated) movie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/check/SwfStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack::check;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TMovieStrings movie = ReadMovieStrings(bytes);
  size_t total = 0;
  for (const auto& text : movie.Strings) total += text.size() + 1;
  if (bytes.size() >= 3 && bytes[0] == 'F' && total > bytes.size()) std::abort();
  return 0;
}
