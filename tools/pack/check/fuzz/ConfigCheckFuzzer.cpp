// Any bytes as an author's ExeConfig.xml: findings, or a refusal, without a
// fault; every finding names the file and a line the text has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/pack/check/ConfigCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace foliant::pack;
  using foliant::pack::check::CheckConfig;
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  // Every line break is a byte 0x0A in UTF-8, a code page and UTF-16 alike.
  const auto lines = static_cast<int>(std::count(xml.begin(), xml.end(), '\n')) + 1;
  for (const TCheckFinding& finding : CheckConfig(xml))
    if (finding.File != "ExeConfig.xml" || finding.Line < 0 || finding.Line > lines) std::abort();
  return 0;
}
