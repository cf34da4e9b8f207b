/*
 * Builds exact-count transfers, copying and length-prefixed strings on the virtual Read, Write and
 * Seek, and implements those three over a byte vector. The memory stream has one position for both
 * reading and writing, so a caller that has just written must seek back before it can read the
 * same bytes.
 */
#include "base/Stream.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Errors.h"

namespace foliant {

void TStream::ReadBuffer(void* buffer, size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // At most 64 KiB are held at a time: a count of 100000 goes through as 65536 bytes and then
  // 34464.
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  int64_t left = count;
  while (left > 0) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(left, chunk.size()));
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return count;
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // A seek may have left the position past the end, where the subtraction below would wrap around
  // to a huge count.
  if (FPosition >= FData.size()) return 0;
  const size_t n = std::min(count, FData.size() - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, n);
  FPosition += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  // Returning here keeps an empty write past the end from growing the stream.
  if (count == 0) return 0;
  const size_t end = FPosition + count;
  if (end > FData.size()) FData.resize(end);
  std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = static_cast<int64_t>(FPosition); break;
    case SeekOrigin::End: base = static_cast<int64_t>(FData.size()); break;
  }
  const int64_t target = base + offset;
  // Beyond the end is allowed (a later write fills the gap); before 0 is not.
  FPosition = static_cast<size_t>(std::max<int64_t>(target, 0));
  return static_cast<int64_t>(FPosition);
}

void TMemoryStream::SetSize(int64_t size) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  FPosition = std::min(FPosition, FData.size());
}

void ReadSizedString(TStream& stream, std::string& value) {
  // The zeros stand in for prefix bytes the stream no longer has: a stream of just 05 00 gives
  // length 5, with nothing left to read.
  uint8_t prefix[4] = {};
  stream.Read(prefix, sizeof prefix);
  const auto length = static_cast<int32_t>(LoadLe32(prefix));
  const int64_t remaining = std::max<int64_t>(stream.Size() - stream.Position(), 0);
  // The clamp comes before the allocation, so a damaged prefix cannot ask for more memory than the
  // stream has bytes: 16 with 3 left gives 3, and -1 gives 0.
  const int64_t count = std::clamp<int64_t>(length, 0, remaining);
  value.assign(static_cast<size_t>(count), '\0');
  if (count > 0) value.resize(stream.Read(value.data(), value.size()));
}

void WriteSizedString(TStream& stream, const std::string& value) {
  uint8_t prefix[4];
  StoreLe32(prefix, static_cast<uint32_t>(value.size()));
  stream.Write(prefix, sizeof prefix);
  if (!value.empty()) stream.Write(value.data(), value.size());
}

}  // namespace foliant
