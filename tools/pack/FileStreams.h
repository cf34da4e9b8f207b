#pragma once
// Plain file streams for the building tool.

#include <filesystem>
#include <fstream>

#include "base/Stream.h"

namespace foliant::pack {

// Writes a new file from the start; reading is not supported.
class TFileWriteStream : public TStream {
 public:
  explicit TFileWriteStream(const std::filesystem::path& path);
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() const override { return FSize; }
  void SetSize(int64_t) override;
  void Close();

 private:
  std::ofstream FOut;
  int64_t FPosition = 0;
  int64_t FSize = 0;
};

}  // namespace foliant::pack
