#include <windows.h>

#include "base/Errors.h"
#include "movie/list/FlashListStreaming.h"

namespace foliant::movie::list {

void ReadFlashListFromResource(const std::string& ResourceName, TovFlashList& List) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(module, ResourceName.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) throw EResNotFound(ResourceName);
  // Resources stay mapped with the module; the copy gives the reader a
  // stream that knows its size.
  TMemoryStream stream;
  stream.WriteBuffer(bytes, SizeofResource(module, found));
  stream.SetPosition(0);
  ReadFlashList(stream, List);
}

std::unique_ptr<TovFlashList> LoadFlashListFromResource(const std::string& ResourceName) {
  auto list = std::make_unique<TovFlashList>(nullptr);
  ReadFlashListFromResource(ResourceName, *list);
  return list;
}

}  // namespace foliant::movie::list
