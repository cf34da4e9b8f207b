#pragma once
// The one way into the payload for the rest of the player: an item by name.

#include <memory>
#include <string>

#include "base/Stream.h"

namespace foliant::payload {

// A new stream holding exactly the named item's bytes, positioned at its
// end; none when the payload is missing or damaged, the directory does not
// name the item, or anything else fails. Nothing is raised or reported.
// An empty ExeFileName means the running executable.
std::unique_ptr<TMemoryStream> GetExeItemStream(const std::string& Name,
                                                const std::string& ExeFileName = std::string());

}  // namespace foliant::payload
