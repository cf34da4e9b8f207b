/*
 * Keeps one entry per layer in a map and searches it linearly by identifier, both to answer
 * lookups and to keep a new identifier distinct from those held.
 */
#include "movie/binding/PublishedStreams.h"

#include <cstdio>

namespace foliant::movie::binding {

bool TPublishedStreams::InUse(const std::string& Id) const {
  for (const auto& [layer, entry] : FByLayer)
    if (entry.Id == Id) return true;
  return false;
}

std::string TPublishedStreams::Publish(int Layer, std::string Content) {
  FByLayer.erase(Layer);
  // A running count; after it wraps, identifiers still held are skipped.
  std::string id;
  do {
    char text[9];
    // Eight digits and the terminator fill the buffer exactly; the first call gives "00000001".
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(FNext++));
    id = text;
  } while (InUse(id));
  FByLayer[Layer] = TEntry{id, std::make_shared<const std::string>(std::move(Content))};
  return id;
}

TPublishedStreams::Bytes TPublishedStreams::Find(const std::string& Id) const {
  for (const auto& [layer, entry] : FByLayer)
    if (entry.Id == Id) return entry.Content;
  return nullptr;
}

}  // namespace foliant::movie::binding
