/*
 * Builds whole book images in memory, player bytes followed by a payload, and reads item regions
 * back as strings for comparison.
 */
#include "payload/testing/BookBuilder.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "base/Stream.h"
#include "payload/PayloadWriter.h"

namespace foliant::payload::testing {

std::string BookBytes(const std::vector<std::string>& items, bool withDigest, const std::string& player) {
  TMemoryStream out;
  out.WriteBuffer(player.data(), player.size());
  TPayloadWriter writer(out, withDigest);
  for (const std::string& item : items) writer.AddItem(item);
  writer.Finish();
  return std::string(out.View());
}

std::string NamedBookBytes(const std::vector<std::pair<std::string, std::string>>& files, bool withDigest) {
  std::vector<std::string> names;
  // Slot 0 is held for the directory, whose text needs all the names first; two files thus give
  // three items, the files at 1 and 2.
  std::vector<std::string> items(1);
  for (const auto& [name, bytes] : files) {
    names.push_back(name);
    items.push_back(bytes);
  }
  items[0] = BuildDirectoryText(names);
  return BookBytes(items, withDigest);
}

std::string RegionBytes(const std::optional<TExeItemRegion>& region) {
  if (!region) return "<none>";
  std::string bytes(static_cast<size_t>(region->Size), '\0');
  // Cut to the count ReadAt answers, so a short read shows as a shorter string.
  bytes.resize(region->File->ReadAt(region->Offset, bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace foliant::payload::testing
