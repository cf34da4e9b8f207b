/*
 * Saves and loads a list through the form layer's writer and reader.
 */
#include "movie/list/FlashListStreaming.h"

#include "ui/Filer.h"

namespace foliant::movie::list {

void SaveFlashList(TovFlashList& List, TStream& Stream) { ui::TWriter(Stream).WriteComponent(List); }

void ReadFlashList(TStream& Stream, TovFlashList& List) { ui::TReader(Stream).ReadComponent(List); }

std::unique_ptr<TovFlashList> LoadFlashList(TStream& Stream) {
  // Has no owner component, so the unique_ptr alone holds the list and frees it if the read
  // throws.
  auto list = std::make_unique<TovFlashList>(nullptr);
  ReadFlashList(Stream, *list);
  return list;
}

}  // namespace foliant::movie::list
