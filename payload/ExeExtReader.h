#pragma once
// TExeExtReader finds the payload at the end of a file by its trailer, checks
// its digest when the payload carries one, and copies single items by index.
// It holds the file it opened and checked, and reads every item from that
// file: a file put in its place by name afterwards is never read. The digest
// is checked once for each state of the file (TVerifiedDigests).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "base/ReadOnlyFile.h"

namespace foliant::payload {

// The reader's own words for a payload it refuses.
inline constexpr char kNoExtentSection[] = "Can not find extent section";
inline constexpr char kContentInvalid[] = "Content Valid failed!";

class TExeExtReader {
 public:
  // FileName empty or only blanks: the running executable. A missing file,
  // or one that stays locked for 5 s, gives an empty reader. A damaged
  // payload raises: "Can not find extent section", "Content Valid failed!",
  // or a range error for a negative item count. On Windows a narrow name is
  // in the ANSI code page, as the player's names are.
  explicit TExeExtReader(const std::string& FileName);
  explicit TExeExtReader(const char* FileName) : TExeExtReader(std::string(FileName)) {}
  // The same for a path of any characters (the building tool's files),
  // taken as it is: an empty path names no file.
  explicit TExeExtReader(const std::filesystem::path& Path);

  // Writes item Index's bytes into Dest from its position on, in pieces of
  // at most 1 MiB. An index outside the item table fails with the assertion
  // "Error index"; a file that has shrunk since it was checked, with a read
  // error.
  void ReadItem(int32_t Index, TStream& Dest) const;
  std::string ReadItemString(int32_t Index) const;
  // Where item Index starts in the file; the same assertion for an index
  // outside the table.
  int64_t ItemOffset(int32_t Index) const;

  // The name the reader was given (blank: the running executable's name);
  // for a path, its text.
  const std::string& FileName() const { return FFileName; }
  // The file that was checked and that items are read from; null for an
  // empty reader whose file was missing or locked.
  const std::shared_ptr<const TReadOnlyFile>& File() const { return FFile; }
  int32_t Count() const { return FCount; }
  const std::vector<int32_t>& Sizes() const { return FSizes; }
  int32_t DataStart() const { return FDataStart; }

 private:
  void Load(std::unique_ptr<TReadOnlyFile> file);

  std::string FFileName;
  std::shared_ptr<const TReadOnlyFile> FFile;
  int32_t FCount = 0;
  std::vector<int32_t> FSizes;
  std::vector<int64_t> FOffsets;  // where each item starts, summed once
  int32_t FDataStart = 0;
};

}  // namespace foliant::payload
