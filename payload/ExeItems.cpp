#include "payload/ExeItems.h"

#include "base/NarrowText.h"
#include "payload/ExeExtReader.h"
#include "payload/ItemDirectory.h"

namespace foliant::payload {

std::unique_ptr<TMemoryStream> GetExeItemStream(const std::string& Name, const std::string& ExeFileName) {
  try {
    const TExeExtReader reader(ExeFileName);
    const std::string directory = reader.ReadItemString(0);
    const int32_t index = LookupItemIndex(directory, Name, AnsiSameText);
    if (index == 0) return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    reader.ReadItem(index, *stream);
    return stream;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace foliant::payload
