#pragma once
// The web reader: the page, Ruffle's web build with its licence notices, and
// the player's own movies, each file compressed (gzip) and all of them in one
// block (made by make_web_reader.py). A book carries the block between its
// player and its payload, so the payload and its items stay exactly as they
// are and no name the movie can ask for ever reaches it; foliant-pack carries
// it in itself and copies it into every book it builds.
//
// Block layout, integers little-endian: the files' gzip members one after
// another; the index (per file: name length u16, name, offset u32 from the
// block's start, stored size u32, size once inflated u32); the footer of
// kWebReaderFooterSize bytes: index offset u32, file count u32, block size
// u32 (footer included), CRC-32 of everything before the footer u32, and the
// marker "FLNTWEB1".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/ReadOnlyFile.h"

namespace foliant::webserve {

inline constexpr std::string_view kWebReaderMarker = "FLNTWEB1";
inline constexpr size_t kWebReaderFooterSize = 24;

struct TWebFile {
  std::string Name;     // "page/index.html", "ruffle/ruffle.js", "movies/steel.swf"
  int64_t Offset = 0;   // of its gzip member, from the block's start
  int64_t Size = 0;     // stored (compressed) size
  int64_t RawSize = 0;  // size once inflated
};

// What the files inflated for a client that does not take gzip may hold
// together: Ruffle's WebAssembly, the largest, is near 15 MB.
inline constexpr size_t kKeptInflatedBytes = 64 << 20;

class TWebReader {
 public:
  using TReadAt = std::function<size_t(int64_t At, void* Buffer, size_t Count)>;
  // Reads and checks the block (CRC-32, index within the block, members
  // within the data); raises EServeError when it does not check.
  // KeptInflated: the bytes Inflated may keep.
  TWebReader(TReadAt ReadAt, int64_t Size, size_t KeptInflated = kKeptInflatedBytes);

  // None for a name the block does not hold.
  const TWebFile* Find(std::string_view Name) const;
  const std::vector<TWebFile>& Files() const { return FFiles; }
  int64_t Size() const { return FSize; }
  // The block's CRC-32: what changes whenever any of its files does.
  uint32_t Crc() const { return FCrc; }
  // Reads stored bytes of the block; fewer at its end.
  size_t ReadAt(int64_t At, void* Buffer, size_t Count) const;
  // A file's bytes inflated, for a client that does not take gzip; raises
  // EServeError when the member does not inflate to its size.
  std::string Inflate(const TWebFile& File) const;
  // The same, kept among the files inflated last (KeptInflated bytes in all,
  // the least recently asked for going first), so that a client asking for
  // range after range of a file has it inflated once. Safe from any thread.
  std::shared_ptr<const std::string> Inflated(const TWebFile& File) const;
  // The bytes Inflated keeps now.
  size_t KeptInflatedBytes() const;

 private:
  TReadAt FReadAt;
  int64_t FSize = 0;
  uint32_t FCrc = 0;
  std::vector<TWebFile> FFiles;
  size_t FKeptInflated;
  mutable std::mutex FKeptLock;
  // Most recently asked for first: the file's offset in the block, its bytes.
  mutable std::list<std::pair<int64_t, std::shared_ptr<const std::string>>> FKept;
  mutable size_t FKeptBytes = 0;
};

// A block held in memory (foliant-pack's own); raises as the constructor.
std::shared_ptr<const TWebReader> WebReaderInMemory(const unsigned char* Data, size_t Size);

// The size of the block whose footer ends at End in File (a book's payload
// start), by its marker and its stated size; 0 when none ends there.
int64_t WebReaderSizeEndingAt(const TReadOnlyFile& File, int64_t End);

// The block a book carries right before its payload, read from the book's
// file where it is; null when the book carries none, or its block does not
// check, or the book has no payload.
std::shared_ptr<const TWebReader> OpenBookWebReader(const std::filesystem::path& Book);

}  // namespace foliant::webserve
