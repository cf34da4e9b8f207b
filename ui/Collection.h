#pragma once
// Collections: ordered lists of items of one kind that a persistent object
// owns and stores with its other properties.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Persistent.h"

namespace foliant::ui {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins the collection at its end; the collection frees it.
  explicit TCollectionItem(TCollection* Collection);
  // Leaves the collection, if any; the items after it move up by one.
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  const char* ClassName() const override { return "TCollectionItem"; }
  TCollection* Collection() const { return FCollection; }
  // The position in the collection from 0; -1 outside one.
  int32_t Index() const;
  // What the item is called where a person reads it, in messages too: the
  // class name unless the item has a name of its own.
  virtual std::string DisplayName() const { return ClassName(); }

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

class TCollection : public TPersistent {
 public:
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  const char* ClassName() const override { return "TCollection"; }
  // The object whose property the collection is; none by default.
  virtual TPersistent* Owner() const { return nullptr; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // From 0; ERangeError outside 0 .. Count - 1.
  TCollectionItem* Item(int32_t Index) const;
  // A new item of the collection's kind at the end.
  TCollectionItem* Add();
  // Frees every item, last first.
  void Clear();

 protected:
  TCollection() = default;
  // Makes one item of the collection's kind, joined to this collection.
  virtual TCollectionItem* CreateItem() = 0;

 private:
  friend class TCollectionItem;
  std::vector<TCollectionItem*> FItems;
};

}  // namespace foliant::ui
