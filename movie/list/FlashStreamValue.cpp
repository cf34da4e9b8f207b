/*
 * Turns a list entry's name and movie bytes into the stored value and back. Writing produces the
 * current form, or a single byte for an entry without bytes; reading also takes the older form.
 * The reader empties the entry first and sets its name last, so a refusal at any step leaves it
 * empty. Each length is checked against the bytes left before anything is sized by it.
 */
#include "movie/list/FlashStreamValue.h"

#include <algorithm>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Stream.h"
#include "movie/list/FlashList.h"

namespace foliant::movie::list {

namespace {

constexpr uint8_t kNoMovie = 0;
constexpr uint8_t kOlderForm = 2;
constexpr uint8_t kCurrentForm = 3;

// "entry 2 "(empty)" of List1": the entry's index, its display name and the
// list's name, where it has one.
std::string EntryLabel(const TovFlashStream& Entry) {
  std::string label = "entry " + std::to_string(Entry.Index()) + " \"" + Entry.DisplayName() + "\"";
  // The cast relies on entries living only in a TovFlashCollection. An entry without a collection
  // gives null, and the label then ends after the display name.
  if (const auto* flashs = static_cast<const TovFlashCollection*>(Entry.Collection()))
    if (flashs->List() && !flashs->List()->Name().empty()) label += " of " + flashs->List()->Name();
  return label;
}

[[noreturn]] void Refuse(const TovFlashStream& Entry, const std::string& Fault) {
  throw EFilerError("The FlashStream value of " + EntryLabel(Entry) + " is damaged: " + Fault);
}

// A position beyond the end counts as nothing left, not as a negative number.
int64_t BytesLeft(TStream& Value) { return std::max<int64_t>(Value.Size() - Value.Position(), 0); }

// Little-endian, all Count bytes or the entry's error.
uint64_t ReadNumber(const TovFlashStream& Entry, TStream& Value, size_t Count, const char* What) {
  // Count may be at most 8, the size of this buffer; the callers pass 4 or 8.
  uint8_t bytes[8] = {};
  if (Value.Read(bytes, Count) != Count) Refuse(Entry, std::string("it ends inside the ") + What);
  uint64_t number = 0;
  // Goes from the last byte to the first, so 09 00 00 00 gives 9.
  for (size_t i = Count; i-- > 0;) number = number << 8 | bytes[i];
  return number;
}

// A length read as a signed 32-bit number, refused when negative or when
// fewer bytes than that are left.
int32_t ReadLength(const TovFlashStream& Entry, TStream& Value, size_t Count, const char* What) {
  // Dropping to 32 bits discards the high half of an 8-byte size: 0x100000005 becomes 5, and
  // 0xFFFFFFF6 becomes -10.
  const auto length = static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(Entry, Value, Count, What)));
  if (length < 0) Refuse(Entry, std::string("the ") + What + " " + std::to_string(length) + " is negative");
  // The length field is already consumed here, so left counts only what follows it; a length equal
  // to left is accepted.
  if (const int64_t left = BytesLeft(Value); length > left)
    Refuse(Entry, std::string("the ") + What + " " + std::to_string(length) + " runs past the value's end (" +
                      std::to_string(left) + " bytes left)");
  return length;
}

void WriteNumber(TStream& Value, uint32_t Number) {
  uint8_t bytes[4];
  StoreLe32(bytes, Number);
  Value.WriteBuffer(bytes, sizeof bytes);
}

}  // namespace

void WriteFlashStreamValue(const TovFlashStream& Entry, TStream& Value) {
  const TMemoryStream& movie = Entry.MovieStream();
  if (movie.Size() == 0) {
    Value.WriteBuffer(&kNoMovie, 1);
    return;
  }
  // The reader takes the size as a signed 32-bit number, so a larger one would come back wrong.
  // Checking before the first write leaves Value untouched on failure.
  if (movie.Size() > INT32_MAX) throw EFilerError("The movie of " + EntryLabel(Entry) + " is too large to store");
  Value.WriteBuffer(&kCurrentForm, 1);
  WriteSizedString(Value, Entry.EntryName());
  WriteNumber(Value, static_cast<uint32_t>(movie.Size()));
  Value.WriteBuffer(movie.Memory(), static_cast<size_t>(movie.Size()));
}

void ReadFlashStreamValue(TovFlashStream& Entry, TStream& Value) {
  Entry.MovieStream().SetSize(0);
  Entry.SetEntryName(kEmptyEntryName);

  uint8_t version = 0;
  if (Value.Read(&version, 1) != 1) Refuse(Entry, "it holds no version byte");
  if (version != kCurrentForm && version != kOlderForm) return;

  // The name's length is checked before the sized-string reader takes it.
  const int64_t nameAt = Value.Position();
  // Called only for its refusal. The position is then put back, because ReadSizedString reads the
  // length itself.
  ReadLength(Entry, Value, 4, "name length");
  Value.SetPosition(nameAt);
  std::string name;
  ReadSizedString(Value, name);

  const int32_t size = ReadLength(Entry, Value, version == kCurrentForm ? 4 : 8, "movie size");
  TMemoryStream& movie = Entry.MovieStream();
  // size is no more than the bytes left, so a damaged value can't cause a large allocation and the
  // read below can't run short.
  movie.SetSize(size);
  Value.ReadBuffer(movie.Memory(), static_cast<size_t>(size));
  movie.SetPosition(0);
  // Set only now, since a refused movie size would otherwise leave the new name on an empty entry.
  Entry.SetEntryName(name);
}

}  // namespace foliant::movie::list
