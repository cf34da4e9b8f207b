// Feeds arbitrary bytes to the movie reader and every getURL it finds to the
// classifier and the URL resolver: none may crash, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "standin/swf/SwfReader.h"
#include "standin/swf/UrlRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = standin::swf::ReadMovie(std::span<const uint8_t>(data, size));
  if (result.Movie)
    for (const auto& action : result.Movie->FrameOneUrls) {
      const auto request = standin::swf::ClassifyGetUrl(action);
      (void)standin::swf::ResolveUrl(action.Target, action.Url);
      (void)request;
    }
  return 0;
}
