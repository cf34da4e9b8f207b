#pragma once
// Byte streams with a position: the abstract stream that readers write into,
// and the growable in-memory stream that payload lookups hand out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

enum class SeekOrigin { Begin, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to count bytes from the position on; returns how many it read.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes count bytes at the position, growing the stream as needed.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Size() const = 0;
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }

  // Exactly count bytes or EReadError / EWriteError.
  void ReadBuffer(void* buffer, size_t count);
  void WriteBuffer(const void* buffer, size_t count);

  // Copies count bytes from source's position on; count 0 copies the whole
  // source from its start. Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
 public:
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() const override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;

  const uint8_t* Memory() const { return FData.data(); }
  uint8_t* Memory() { return FData.data(); }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(FData.data()), FData.size()};
  }

 private:
  std::vector<uint8_t> FData;
  size_t FPosition = 0;
};

// Length-prefixed strings of stored forms and movie lists: a 4-byte little-endian signed length, then that many bytes. Short reads
// are not reported; a negative length reads as empty, and a length beyond
// the stream's remaining bytes reads only those bytes.
void ReadSizedString(TStream& stream, std::string& value);
void WriteSizedString(TStream& stream, const std::string& value);

}  // namespace foliant
