/*
 * Defines how a list and its entries are stored and how an entry is found by name. The list hands
 * its collection to the filer, and each entry then declares its own properties through callbacks
 * that serve both reading and writing. An entry's visible name depends on whether it holds bytes,
 * and the stored form and the search both go through that name.
 */
#include "movie/list/FlashList.h"

#include "movie/list/FlashStreamValue.h"
#include "ui/Filer.h"

namespace foliant::movie::list {

namespace {
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Taken as unsigned, so bytes from 0x80 up stay positive and compare unchanged, whatever the
    // locale.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

TovFlashStream::TovFlashStream(TovFlashCollection* Collection) : TCollectionItem(Collection) {}

// The byte count decides: an entry named "x.swf" with no bytes still reports "(empty)".
std::string TovFlashStream::FlashStore() const { return FMovieStream.Size() == 0 ? kEmptyEntryName : FEntryName; }

void TovFlashStream::DefineProperties(ui::TFiler& Filer) {
  Filer.DefineString("FlashStore", [this] { return FlashStore(); }, [this](const std::string& v) { SetFlashStore(v); });
  Filer.DefineInteger("Tag", [this] { return FTag; }, [this](int32_t v) { FTag = v; });
  // The order of these three calls is the order of the properties in the stored bytes.
  Filer.DefineBinaryProperty(
      "FlashStream", [this](TStream& Value) { ReadFlashStreamValue(*this, Value); },
      [this](TStream& Value) { WriteFlashStreamValue(*this, Value); }, true);
}

ui::TPersistent* TovFlashCollection::Owner() const { return FOwner; }

TovFlashList::TovFlashList(ui::TComponent* AOwner)
    : TComponent(AOwner), FFlashs(std::make_unique<TovFlashCollection>(this)) {}

TovFlashList::~TovFlashList() = default;

void TovFlashList::DefineProperties(ui::TFiler& Filer) { Filer.DefineCollection("Flashs", *FFlashs); }

TovFlashStream* TovFlashList::FindByName(std::string_view Name) const {
  for (int32_t i = 0; i < FFlashs->Count(); ++i) {
    TovFlashStream* entry = FFlashs->Items(i);
    if (SameAsciiText(entry->FlashStore(), Name)) return entry;
  }
  return nullptr;
}

}  // namespace foliant::movie::list
