#include "tools/pack/FileStreams.h"

#include "base/Errors.h"
#include "tools/pack/Paths.h"

namespace foliant::pack {

TFileWriteStream::TFileWriteStream(const std::filesystem::path& path)
    : out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw Exception("cannot create " + Utf8FromPath(path));
}

size_t TFileWriteStream::Write(const void* buffer, size_t count) {
  out_.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
  if (!out_) return 0;
  position_ += static_cast<int64_t>(count);
  size_ = std::max(size_, position_);
  return count;
}

int64_t TFileWriteStream::Seek(int64_t offset, SeekOrigin origin) {
  if (offset == 0 && origin != SeekOrigin::Begin) return origin == SeekOrigin::End ? size_ : position_;
  throw Exception("the output is written front to back");
}

void TFileWriteStream::SetSize(int64_t) { throw Exception("the output is written front to back"); }

void TFileWriteStream::Close() {
  out_.close();
  if (!out_) throw EWriteError();
}

}  // namespace foliant::pack
