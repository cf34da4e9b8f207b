#pragma once
// Stored movie lists: a component that carries whole movies (or other files)
// inside the form that owns it. Each entry holds the bytes of one movie and
// its name; a player plays an entry by index, and the binding serves a
// request whose file name matches an entry's name from that entry.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Stream.h"
#include "ui/Collection.h"
#include "ui/Component.h"

namespace foliant::movie::list {

// The name of an entry that holds no bytes.
inline constexpr char kEmptyEntryName[] = "(empty)";

class TovFlashCollection;
class TovFlashList;

// One entry: the movie's bytes, its name and a tag for the application.
// Stored properties: Tag (integer), FlashStore (string, ignored when read)
// and FlashStream (binary, always stored; FlashStreamValue.h).
class TovFlashStream : public ui::TCollectionItem {
 public:
  // Empty, named "(empty)", at the end of the collection.
  explicit TovFlashStream(TovFlashCollection* Collection);

  const char* ClassName() const override { return "TovFlashStream"; }
  void DefineProperties(ui::TFiler& Filer) override;
  std::string DisplayName() const override { return FEntryName; }

  // The movie's bytes. Users copy them from the first byte.
  TMemoryStream& MovieStream() { return FMovieStream; }
  const TMemoryStream& MovieStream() const { return FMovieStream; }

  const std::string& EntryName() const { return FEntryName; }
  // For the program that fills a list before saving it.
  void SetEntryName(const std::string& Value) { FEntryName = Value; }

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

  // "(empty)" while the entry holds no bytes, its name otherwise.
  std::string FlashStore() const;
  // Does nothing: the name comes with the bytes.
  void SetFlashStore(const std::string&) {}

 private:
  TMemoryStream FMovieStream;
  int32_t FTag = 0;
  std::string FEntryName = kEmptyEntryName;
};

// The entries of one list, by index from 0.
class TovFlashCollection : public ui::TCollection {
 public:
  explicit TovFlashCollection(TovFlashList* Owner) : FOwner(Owner) {}

  const char* ClassName() const override { return "TovFlashCollection"; }
  // The list the collection belongs to.
  ui::TPersistent* Owner() const override;
  TovFlashList* List() const { return FOwner; }

  // ERangeError outside 0 .. Count - 1.
  TovFlashStream* Items(int32_t Index) const { return static_cast<TovFlashStream*>(Item(Index)); }
  TovFlashStream* Add() { return static_cast<TovFlashStream*>(TCollection::Add()); }

 protected:
  ui::TCollectionItem* CreateItem() override { return new TovFlashStream(this); }

 private:
  TovFlashList* FOwner;
};

class TovFlashList : public ui::TComponent {
 public:
  explicit TovFlashList(ui::TComponent* AOwner);
  ~TovFlashList() override;

  const char* ClassName() const override { return "TovFlashList"; }
  void DefineProperties(ui::TFiler& Filer) override;

  TovFlashCollection* Flashs() const { return FFlashs.get(); }

  // The first entry, by index, whose FlashStore equals the name with ASCII
  // letter case ignored; none when no entry does. "(empty)" so finds the
  // first entry without bytes.
  TovFlashStream* FindByName(std::string_view Name) const;

 private:
  std::unique_ptr<TovFlashCollection> FFlashs;
};

}  // namespace foliant::movie::list
