#pragma once
// The one way into the payload for the rest of the player: an item by name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Stream.h"
#include "payload/ExeExtReader.h"
#include "base/ReadOnlyFile.h"

namespace foliant::payload {

// Where a named item lies: the book file, opened for shared reading (the
// very file whose payload was checked, opened once), and the item's region
// in it.
struct TExeItemRegion {
  std::shared_ptr<const TReadOnlyFile> File;
  int64_t Offset = 0;
  int64_t Size = 0;
};

// The named item's region; none when the payload is missing or damaged, the
// directory does not name the item, or anything else fails. Nothing is
// raised or reported. An empty ExeFileName means the running executable.
std::optional<TExeItemRegion> LocateExeItem(const std::string& Name,
                                            const std::string& ExeFileName = std::string());
// The same in a book already open and checked: the region lies in the
// reader's own file, however often it is asked.
std::optional<TExeItemRegion> LocateExeItem(const TExeExtReader& Reader, const std::string& Name);

// A new stream holding exactly the named item's bytes, positioned at its
// end; none in every case where LocateExeItem finds none, and when the
// item cannot be read whole.
std::unique_ptr<TMemoryStream> GetExeItemStream(const std::string& Name,
                                                const std::string& ExeFileName = std::string());

}  // namespace foliant::payload
