#include "payload/ExeItems.h"

#include <algorithm>
#include <vector>

#include "base/CodePage.h"
#include "names/ItemKey.h"
#include "payload/ItemDirectory.h"

namespace foliant::payload {

std::optional<TExeItemRegion> LocateExeItem(const TExeExtReader& Reader, const std::string& Name) {
  try {
    const std::string directory = Reader.ReadItemString(0);
    // Compared by the code page's own letter case, whatever locale the
    // machine is set to, as every other reader of a book compares names.
    // The name asked for is keyed once, not once per directory line.
    const unsigned codePage = SystemCodePage();
    const std::string wanted = names::ItemKey(Name, codePage);
    const int32_t index = LookupItemIndex(directory, Name, [&](std::string_view entry, std::string_view asked) {
      return entry == asked || names::ItemKey(entry, codePage) == wanted;
    });
    if (index == 0) return std::nullopt;
    // The file the reader checked, still open: a file put in its place by
    // name since is never served.
    TExeItemRegion region;
    region.Offset = Reader.ItemOffset(index);
    region.Size = Reader.Sizes()[static_cast<size_t>(index)];
    region.File = Reader.File();
    return region;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<TExeItemRegion> LocateExeItem(const std::string& Name, const std::string& ExeFileName) {
  try {
    return LocateExeItem(TExeExtReader(ExeFileName), Name);
  } catch (...) {
    return std::nullopt;
  }
}

std::unique_ptr<TMemoryStream> GetExeItemStream(const std::string& Name, const std::string& ExeFileName) {
  try {
    const std::optional<TExeItemRegion> region = LocateExeItem(Name, ExeFileName);
    if (!region) return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(region->Size, 1 << 20)));
    for (int64_t at = 0; at < region->Size;) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(region->Size - at, chunk.size()));
      if (region->File->ReadAt(region->Offset + at, chunk.data(), want) != want) return nullptr;
      stream->WriteBuffer(chunk.data(), want);
      at += static_cast<int64_t>(want);
    }
    return stream;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace foliant::payload
