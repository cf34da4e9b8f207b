#pragma once
// A stored movie list written and read as a form stores its components
// (ui/Filer.h), so that an embedding program can keep a list in a file or a
// resource of its own and hand it to a player.

#include <memory>
#include <string>

#include "base/Stream.h"
#include "movie/list/FlashList.h"

namespace foliant::movie::list {

// Writes the list, its name and every entry at the stream's position.
void SaveFlashList(TovFlashList& List, TStream& Stream);

// Reads a stored list from the stream's position into List, replacing its
// entries. EFilerError when the stream is damaged or holds something else.
void ReadFlashList(TStream& Stream, TovFlashList& List);

// A new list, owned by the caller, read from the stream's position.
std::unique_ptr<TovFlashList> LoadFlashList(TStream& Stream);

#ifdef _WIN32
// The same from the running program's RCDATA resource of this name;
// EResNotFound when it has none.
void ReadFlashListFromResource(const std::string& ResourceName, TovFlashList& List);
std::unique_ptr<TovFlashList> LoadFlashListFromResource(const std::string& ResourceName);
#endif

}  // namespace foliant::movie::list
