#pragma once
// Books for tests: a few bytes standing in for the player, then a payload
// written by the same writer the building tool uses, or a damaged one.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/testing/FileContents.h"
#include "payload/ExeItems.h"

namespace foliant::payload::testing {

// A player image, then a payload of exactly these items (item 0 included).
std::string BookBytes(const std::vector<std::string>& items, bool withDigest = true,
                      const std::string& player = "MZ-player-image");

// A payload whose item 0 names the given files as items 1, 2, ...
std::string NamedBookBytes(const std::vector<std::pair<std::string, std::string>>& files,
                           bool withDigest = true);

// The bytes an item's region holds, read from its file; "<none>" for no region.
std::string RegionBytes(const std::optional<TExeItemRegion>& region);

// Scratch files of the tests (base/testing).
using foliant::testing::TTempFile;

}  // namespace foliant::payload::testing
