#pragma once
// The streams a player has published for its layers: each one a private
// copy of bytes under an identifier of 8 upper-case hexadecimal digits.
// Publishing again for a layer drops that layer's previous entry; a copy
// already handed to the control stays alive with whoever holds it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace foliant::movie::binding {

class TPublishedStreams {
 public:
  using Bytes = std::shared_ptr<const std::string>;

  // The new entry's identifier.
  std::string Publish(int Layer, std::string Content);
  // None for an identifier this table does not hold.
  Bytes Find(const std::string& Id) const;
  size_t Count() const { return FByLayer.size(); }

 private:
  struct TEntry {
    std::string Id;
    Bytes Content;
  };
  bool InUse(const std::string& Id) const;

  std::map<int, TEntry> FByLayer;
  uint32_t FNext = 1;
};

}  // namespace foliant::movie::binding
