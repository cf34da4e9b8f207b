// Feeds arbitrary bytes to the stored-list reader, FlashStream values
// included, and to the value reader alone. A list that loads must save and
// load again to the same entries; a refused value must leave its entry empty.

#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "movie/list/FlashListStreaming.h"
#include "movie/list/FlashStreamValue.h"

namespace {

using foliant::TMemoryStream;
using foliant::movie::list::TovFlashList;

TMemoryStream StreamOf(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, size);
  stream.SetPosition(0);
  return stream;
}

std::string Saved(TovFlashList& list) {
  TMemoryStream stream;
  foliant::movie::list::SaveFlashList(list, stream);
  return std::string(stream.View());
}

void CheckEntries(const TovFlashList& list) {
  for (int32_t i = 0; i < list.Flashs()->Count(); ++i) {
    const auto* entry = list.Flashs()->Items(i);
    if (entry->MovieStream().Size() == 0 && entry->FlashStore() != "(empty)") __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TMemoryStream input = StreamOf(data, size);
    try {
      auto list = foliant::movie::list::LoadFlashList(input);
      CheckEntries(*list);
      const std::string once = Saved(*list);
      TMemoryStream again = StreamOf(reinterpret_cast<const uint8_t*>(once.data()), once.size());
      auto reloaded = foliant::movie::list::LoadFlashList(again);
      if (Saved(*reloaded) != once) __builtin_trap();
    } catch (const foliant::EFilerError&) {
    }
  }
  {
    TovFlashList list(nullptr);
    auto* entry = list.Flashs()->Add();
    TMemoryStream value = StreamOf(data, size);
    try {
      foliant::movie::list::ReadFlashStreamValue(*entry, value);
      if (entry->MovieStream().Size() > static_cast<int64_t>(size)) __builtin_trap();
    } catch (const foliant::EFilerError&) {
      if (entry->MovieStream().Size() != 0 || entry->EntryName() != "(empty)") __builtin_trap();
    }
  }
  return 0;
}
