#pragma once
// The version resource (VS_VERSIONINFO): the fixed file and product
// version and one string table, US English in Unicode (040904B0).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foliant::pack::resources {

using TVersionNumber = std::array<uint16_t, 4>;

struct TVersionInfo {
  TVersionNumber FileVersion{};
  TVersionNumber ProductVersion{};
  // Name and value, in UTF-8, in the order they are written.
  std::vector<std::pair<std::string, std::string>> Strings;
};

// "A.B.C.D", four decimal numbers each below 65536; raises EResourceError
// for anything else.
TVersionNumber ParseVersionNumber(std::string_view text);
std::string VersionNumberText(const TVersionNumber& version);

// Raises EResourceError when a text is no UTF-8, or when a string or the
// whole resource would pass the 65535 bytes its lengths can say.
std::string WriteVersionResource(const TVersionInfo& info);

// Reads what WriteVersionResource writes, and version resources of other
// tools: every string table's strings. Raises when it is damaged.
TVersionInfo ReadVersionResource(std::string_view resource);

}  // namespace foliant::pack::resources
