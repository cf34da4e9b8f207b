#pragma once
// Writes a payload in the format the reader expects, behind whatever the
// output stream already holds (the player executable). Used by the building
// tool and by the tests' books alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Stream.h"
#include "payload/PayloadDigest.h"

namespace foliant::payload {

class TPayloadWriter {
 public:
  // The payload starts at out's current position; everything before it
  // counts towards the 2 GiB that the whole file must stay below.
  TPayloadWriter(TStream& out, bool withDigest);

  // Items are written in index order: item 0, the directory, first.
  // An item may be written in several pieces between BeginItem and EndItem.
  void BeginItem();
  void Write(const void* data, size_t size);
  void EndItem();
  void AddItem(std::string_view bytes) {
    BeginItem();
    Write(bytes.data(), bytes.size());
    EndItem();
  }

  // Writes digest, size table and trailer. Returns the payload length.
  int64_t Finish();

  // Whether `bytes` more would still fit below 2 GiB with one more table
  // entry; the building tool asks before it starts writing an item.
  bool Fits(int64_t bytes) const;

  const TDigest& Digest() const { return FDigest; }

 private:
  TStream& FOut;
  bool FWithDigest;
  int64_t FFileStart;  // bytes before the payload
  int64_t FItemBytes = 0;
  std::vector<int32_t> FSizes;
  int64_t FCurrent = -1;  // bytes of the open item, -1 when none is open
  TPayloadDigester FDigester;
  TDigest FDigest{};
};

// The directory text for items 1, 2, ... named in that order, CR LF ended.
std::string BuildDirectoryText(const std::vector<std::string>& names);

}  // namespace foliant::payload
