/*
 * Keeps a collection and its items in step: an item enters FItems in its constructor and leaves it
 * in its destructor, so deleting an item directly is as good as through Clear.
 */
#include "ui/Collection.h"

#include <algorithm>

#include "base/Errors.h"

namespace foliant::ui {

TCollectionItem::TCollectionItem(TCollection* Collection) : FCollection(Collection) {
  if (FCollection) FCollection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem() {
  if (!FCollection) return;
  auto& items = FCollection->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

int32_t TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int32_t>(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Item(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError();
  return FItems[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() { return CreateItem(); }

// Each delete shortens FItems through the item's destructor, which is what ends the loop;
// iterators into the list would not survive it.
void TCollection::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

}  // namespace foliant::ui
