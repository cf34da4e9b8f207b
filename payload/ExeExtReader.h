#pragma once
// TExeExtReader finds the payload at the end of a file by its trailer, checks
// its digest when the payload carries one, and copies single items by index.
// A reader is built for one lookup; it keeps no file open between calls.
// The digest is checked once for each state of the file (TVerifiedDigests).

#include <cstdint>
#include <string>
#include <vector>

#include "base/Stream.h"

namespace foliant::payload {

class TExeExtReader {
 public:
  // FileName empty or only blanks: the running executable. A missing file,
  // or one that stays locked for 5 s, gives an empty reader. A damaged
  // payload raises: "Can not find extent section", "Content Valid failed!",
  // or a range error for a negative item count.
  explicit TExeExtReader(const std::string& FileName);

  // Writes item Index's bytes into Dest from its position on. An index
  // outside the item table fails with the assertion "Error index".
  void ReadItem(int32_t Index, TStream& Dest) const;
  std::string ReadItemString(int32_t Index) const;
  // Where item Index starts in the file; the same assertion for an index
  // outside the table.
  int64_t ItemOffset(int32_t Index) const;

  const std::string& FileName() const { return FFileName; }
  int32_t Count() const { return FCount; }
  const std::vector<int32_t>& Sizes() const { return FSizes; }
  int32_t DataStart() const { return FDataStart; }

 private:
  std::string FFileName;
  int32_t FCount = 0;
  std::vector<int32_t> FSizes;
  int32_t FDataStart = 0;
};

}  // namespace foliant::payload
