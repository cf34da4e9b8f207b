/*
 * Opens a block of gzip files through a read-at-offset function and hands out their bytes stored
 * or inflated. The constructor checks the footer, then the check sum, and only then the index, so
 * later calls can rely on the ranges in FFiles, which does not change afterwards. A caller takes a
 * file from Find and passes it to Inflate, or to Inflated, which puts a cache shared between
 * threads under a lock in front of it. Two functions at the end build a reader over memory or over
 * the part of a book's file just before its payload.
 */
#include "webserve/WebReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "payload/ExeExtReader.h"
#include "webserve/ServeError.h"

namespace foliant::webserve {

namespace {

// The largest read made at once, so that neither the check sum nor the compressed input needs the
// whole block in memory.
constexpr size_t kPiece = 1 << 20;
// Far more than the page, Ruffle and the movies need; a larger count is a
// damaged footer, not a reason to reserve memory.
constexpr uint32_t kMaxFiles = 4096;
// A member stored in 100 bytes may thus claim at most 103,200 inflated.
constexpr int64_t kMostInflation = 1032;

[[noreturn]] void Damaged(const char* what) { throw EServeError(std::string("the web reader is damaged: ") + what); }

// A short read is continued where it stopped; only a read of 0 bytes counts as the end.
void ReadExactly(const TWebReader::TReadAt& readAt, int64_t at, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const size_t got = readAt(at + static_cast<int64_t>(done), static_cast<char*>(buffer) + done, count - done);
    if (got == 0) Damaged("it ends early");
    done += got;
  }
}

uint32_t Crc32Of(const TWebReader::TReadAt& readAt, int64_t size) {
  std::vector<unsigned char> piece(static_cast<size_t>(std::min<int64_t>(size, kPiece)));
  uLong crc = crc32(0, nullptr, 0);
  for (int64_t at = 0; at < size;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size - at, kPiece));
    ReadExactly(readAt, at, piece.data(), want);
    crc = crc32(crc, piece.data(), static_cast<uInt>(want));
    at += static_cast<int64_t>(want);
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace

TWebReader::TWebReader(TReadAt ReadAt, int64_t Size, size_t KeptInflated)
    : FReadAt(std::move(ReadAt)), FSize(Size), FKeptInflated(KeptInflated) {
  if (FSize < static_cast<int64_t>(kWebReaderFooterSize)) Damaged("it is too short");
  uint8_t footer[kWebReaderFooterSize];
  ReadExactly(FReadAt, FSize - static_cast<int64_t>(kWebReaderFooterSize), footer, sizeof footer);
  if (std::memcmp(footer + 16, kWebReaderMarker.data(), kWebReaderMarker.size()) != 0) Damaged("no marker");
  const uint32_t indexAt = LoadLe32(footer), count = LoadLe32(footer + 4), size = LoadLe32(footer + 8);
  const int64_t body = FSize - static_cast<int64_t>(kWebReaderFooterSize);
  // The stated size must equal the size the caller gave, since WebReaderSizeEndingAt finds a
  // block's start from it.
  if (size != FSize) Damaged("its size does not match");
  // Must come before the index is sized: body - indexAt would otherwise turn negative and the cast
  // make it huge.
  if (indexAt > body || count > kMaxFiles) Damaged("its index lies outside it");
  FCrc = LoadLe32(footer + 12);
  if (Crc32Of(FReadAt, body) != FCrc) Damaged("its check sum does not match");

  std::vector<uint8_t> index(static_cast<size_t>(body - indexAt));
  ReadExactly(FReadAt, indexAt, index.data(), index.size());
  size_t at = 0;
  // Called before each advance of at, which keeps at within the index and the subtraction from
  // wrapping. An entry named "page/index.html" takes 2 + 15 + 12 = 29 bytes.
  auto need = [&](size_t n) {
    if (index.size() - at < n) Damaged("its index ends early");
  };
  FFiles.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    need(2);
    const size_t nameSize = LoadLe16(&index[at]);
    at += 2;
    need(nameSize + 12);
    TWebFile file;
    file.Name.assign(reinterpret_cast<const char*>(&index[at]), nameSize);
    at += nameSize;
    file.Offset = LoadLe32(&index[at]);
    file.Size = LoadLe32(&index[at + 4]);
    file.RawSize = LoadLe32(&index[at + 8]);
    at += 12;
    // The offset is tested first, so the subtraction cannot go negative.
    if (file.Offset > indexAt || file.Size > indexAt - file.Offset) Damaged("a file lies outside its data");
    // Deflate makes at most 1032 bytes of each byte it stores: a larger
    // size is a lie, and inflating would first reserve all of it.
    if (file.RawSize > file.Size * kMostInflation) Damaged("a file says it inflates to more than it can");
    FFiles.push_back(std::move(file));
  }
  if (at != index.size()) Damaged("its index holds more than its files");
}

// The pointer is into FFiles and holds as long as the reader does.
const TWebFile* TWebReader::Find(std::string_view Name) const {
  for (const TWebFile& file : FFiles)
    if (file.Name == Name) return &file;
  return nullptr;
}

// With a block of 100 bytes, 50 asked at 90 gives at most 10. The functions behind FReadAt do not
// check the offset themselves.
size_t TWebReader::ReadAt(int64_t At, void* Buffer, size_t Count) const {
  if (At < 0 || At >= FSize) return 0;
  return FReadAt(At, Buffer, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(Count), FSize - At)));
}

std::string TWebReader::Inflate(const TWebFile& File) const {
  // One byte of room more than the file's size shows a member that inflates
  // to more than it says.
  std::string raw(static_cast<size_t>(File.RawSize) + 1, '\0');
  z_stream z{};
  // Adding 16 makes zlib expect a gzip header and trailer, so the member's own check sum is tested
  // as well.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw EServeError("no memory to inflate a file of the web reader");
  std::vector<unsigned char> piece(static_cast<size_t>(std::min<int64_t>(File.Size, kPiece)));
  z.next_out = reinterpret_cast<Bytef*>(raw.data());
  z.avail_out = static_cast<uInt>(raw.size());
  int status = Z_OK;
  for (int64_t at = 0; at < File.Size && status == Z_OK && z.avail_out > 0;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(File.Size - at, kPiece));
    ReadExactly(FReadAt, File.Offset + at, piece.data(), want);
    at += static_cast<int64_t>(want);
    z.next_in = piece.data();
    z.avail_in = static_cast<uInt>(want);
    status = inflate(&z, Z_NO_FLUSH);
  }
  // The spare byte matters here: a member that inflates too far fills it, and total_out then
  // differs from RawSize. Input left after the stream's end fails too.
  const bool whole = status == Z_STREAM_END && z.total_out == static_cast<uLong>(File.RawSize) && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) Damaged(("\"" + File.Name + "\" does not inflate to its size").c_str());
  raw.pop_back();
  return raw;
}

std::shared_ptr<const std::string> TWebReader::Inflated(const TWebFile& File) const {
  {
    std::lock_guard lock(FKeptLock);
    for (auto kept = FKept.begin(); kept != FKept.end(); ++kept)
      if (kept->first == File.Offset) {
        // Moves the node to the front without copying it; the iterator stays valid for the next
        // line.
        FKept.splice(FKept.begin(), FKept, kept);
        return kept->second;
      }
  }
  // Inflated outside the lock: other files are served meanwhile. Two
  // requests for the same file at once may both inflate it; one is kept.
  auto raw = std::make_shared<const std::string>(Inflate(File));
  // A file larger than the whole allowance would push out every other file and then itself.
  if (raw->size() > FKeptInflated) return raw;
  std::lock_guard lock(FKeptLock);
  // Another thread may have kept the file meanwhile; adding it again would count its bytes twice.
  for (const auto& kept : FKept)
    if (kept.first == File.Offset) return kept.second;
  FKept.emplace_front(File.Offset, raw);
  FKeptBytes += raw->size();
  // The new file stands in front and fits alone, so the loop ends before reaching it. A dropped
  // file's bytes live on while a caller still holds them.
  while (FKeptBytes > FKeptInflated) {
    FKeptBytes -= FKept.back().second->size();
    FKept.pop_back();
  }
  return raw;
}

size_t TWebReader::KeptInflatedBytes() const {
  std::lock_guard lock(FKeptLock);
  return FKeptBytes;
}

// Data is not copied and must outlive the reader.
std::shared_ptr<const TWebReader> WebReaderInMemory(const unsigned char* Data, size_t Size) {
  return std::make_shared<TWebReader>(
      [Data, Size](int64_t at, void* buffer, size_t count) -> size_t {
        const size_t n = std::min(count, Size - static_cast<size_t>(at));
        std::memcpy(buffer, Data + at, n);
        return n;
      },
      static_cast<int64_t>(Size));
}

int64_t WebReaderSizeEndingAt(const TReadOnlyFile& File, int64_t End) {
  if (End < static_cast<int64_t>(kWebReaderFooterSize)) return 0;
  uint8_t footer[kWebReaderFooterSize];
  if (File.ReadAt(End - static_cast<int64_t>(kWebReaderFooterSize), footer, sizeof footer) != sizeof footer ||
      std::memcmp(footer + 16, kWebReaderMarker.data(), kWebReaderMarker.size()) != 0)
    return 0;
  const int64_t size = LoadLe32(footer + 8);
  // Bounding the size by End keeps the block's start, End - size, from falling before the file's.
  return size >= static_cast<int64_t>(kWebReaderFooterSize) && size <= End ? size : 0;
}

std::shared_ptr<const TWebReader> OpenBookWebReader(const std::filesystem::path& Book) {
  try {
    const payload::TExeExtReader book(Book);
    if (!book.File() || book.Count() == 0) return nullptr;
    const std::shared_ptr<const TReadOnlyFile> file = book.File();
    // The block ends where the payload starts.
    const int64_t end = book.ItemOffset(0);
    const int64_t size = WebReaderSizeEndingAt(*file, end);
    if (size == 0) return nullptr;
    const int64_t start = end - size;
    // The function shares ownership of the file, which thus stays open after book is gone. Capping
    // the count at size - at keeps reads out of the payload that follows.
    return std::make_shared<TWebReader>(
        [file, start, size](int64_t at, void* buffer, size_t count) -> size_t {
          return file->ReadAt(start + at, buffer, static_cast<size_t>(std::min<int64_t>(count, size - at)));
        },
        size);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace foliant::webserve
