#include "payload/ExeExtReader.h"

#include <algorithm>
#include <memory>

#include "base/Errors.h"
#include "base/AppPath.h"
#include "payload/PayloadDigest.h"
#include "payload/PayloadFormat.h"
#include "base/ReadOnlyFile.h"
#include "payload/VerifiedDigests.h"

namespace foliant::payload {

using namespace payload;

namespace {

constexpr size_t kChunk = 1 << 20;

[[noreturn]] void FailDamaged() { throw Exception(kNoExtentSection); }

bool IsBlankOnly(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Digests `length` bytes from `offset` without holding them all in memory.
TDigest DigestRange(const TReadOnlyFile& file, int64_t offset, int64_t length) {
  TPayloadDigester digester;
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(length, kChunk)));
  while (length > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(length, chunk.size()));
    const size_t got = file.ReadAt(offset, chunk.data(), want);
    digester.Update(chunk.data(), got);
    if (got < want) break;  // a short file digests what it has and fails the compare
    offset += got;
    length -= got;
  }
  return digester.Final();
}

}  // namespace

TExeExtReader::TExeExtReader(const std::string& FileName) {
  FFileName = IsBlankOnly(FileName) ? GetAppFileName() : FileName;
  if (!FileExists(FFileName)) return;
  Load(OpenReadOnlyWithRetry(FFileName));
}

TExeExtReader::TExeExtReader(const std::filesystem::path& Path) {
  const std::u8string text = Path.u8string();
  FFileName.assign(text.begin(), text.end());
  if (Path.empty() || !FileExistsAt(Path)) return;
  Load(OpenReadOnlyPathWithRetry(Path));
}

void TExeExtReader::Load(std::unique_ptr<TReadOnlyFile> file) {
  if (!file) return;
  // Taken before anything is read: should the file change while it is being
  // read, the state recorded as checked is not the one it ends in.
  const std::optional<TFileIdentity> identity = file->Identity();

  const int64_t E = file->Size();
  uint8_t tail[kTailSize] = {};
  const int64_t tailBytes = std::min<int64_t>(E, kTailSize);
  file->ReadAt(E - tailBytes, tail + (kTailSize - tailBytes), static_cast<size_t>(tailBytes));
  const TTrailer trailer = TTrailer::Parse(tail);
  if (!trailer.HasMarker()) FailDamaged();

  // From here on every number comes from outside: each one is checked
  // against the file before it sizes a read or an allocation.
  const int64_t L = trailer.Length;
  if (L < kTailSize || L > E || E - L > kMaxFileSize) FailDamaged();
  const int32_t N = trailer.Count;
  if (N < 0) throw ERangeError();
  const int64_t tableBytes = 4 * static_cast<int64_t>(N);
  if (kTailSize + tableBytes > L) FailDamaged();

  FDataStart = static_cast<int32_t>(E - L);
  if (N == 0) {
    FFile = std::move(file);
    return;
  }

  std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
  if (file->ReadAt(E - kTailSize - tableBytes, table.data(), table.size()) != table.size())
    FailDamaged();
  std::vector<int32_t> sizes(static_cast<size_t>(N));
  std::vector<int64_t> offsets(static_cast<size_t>(N));
  const bool withDigest = trailer.DigestFlag != 0;
  const int64_t itemArea = L - kTailSize - tableBytes - (withDigest ? kDigestSize : 0);
  if (itemArea < 0) FailDamaged();
  int64_t total = 0;
  for (int32_t i = 0; i < N; ++i) {
    sizes[i] = static_cast<int32_t>(LoadLe32(&table[4 * i]));
    offsets[i] = FDataStart + total;
    total += sizes[i];
    if (sizes[i] < 0 || total > itemArea) FailDamaged();
  }

  // The digest is checked once per state of the file: a file unchanged since
  // it was found right is right, with or without another pass over it.
  TVerifiedDigests& verified = TVerifiedDigests::Instance();
  if (withDigest && !(identity && verified.Contains(*identity))) {
    TDigest stored{};
    file->ReadAt(E - kTailSize - tableBytes - kDigestSize, stored.data(), stored.size());
    if (DigestRange(*file, FDataStart, itemArea) != stored) throw Exception(kContentInvalid);
    if (identity) verified.Remember(*identity, WallClockNow());
  }
  FFile = std::move(file);
  FCount = N;
  FSizes = std::move(sizes);
  FOffsets = std::move(offsets);
}

int64_t TExeExtReader::ItemOffset(int32_t Index) const {
  if (Index < 0 || Index >= FCount) throw EAssertionFailed("Error index", "ExeExt", 280);
  return FOffsets[static_cast<size_t>(Index)];
}

void TExeExtReader::ReadItem(int32_t Index, TStream& Dest) const {
  int64_t offset = ItemOffset(Index);
  int64_t left = FSizes[static_cast<size_t>(Index)];
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(left, kChunk)));
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, chunk.size()));
    if (FFile->ReadAt(offset, chunk.data(), want) != want) throw EReadError();
    Dest.WriteBuffer(chunk.data(), want);
    offset += want;
    left -= want;
  }
}

std::string TExeExtReader::ReadItemString(int32_t Index) const {
  TMemoryStream bytes;
  ReadItem(Index, bytes);
  return std::string(bytes.View());
}

}  // namespace foliant::payload
