#include "tools/pack/FileStreams.h"

#include "base/Errors.h"
#include "tools/pack/Paths.h"

namespace foliant::pack {

TFileWriteStream::TFileWriteStream(const std::filesystem::path& path)
    : FOut(path, std::ios::binary | std::ios::trunc) {
  if (!FOut) throw Exception("cannot create " + Utf8FromPath(path));
}

size_t TFileWriteStream::Write(const void* buffer, size_t count) {
  FOut.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
  if (!FOut) return 0;
  FPosition += static_cast<int64_t>(count);
  FSize = std::max(FSize, FPosition);
  return count;
}

int64_t TFileWriteStream::Seek(int64_t offset, SeekOrigin origin) {
  if (offset == 0 && origin != SeekOrigin::Begin) return origin == SeekOrigin::End ? FSize : FPosition;
  throw Exception("the output is written front to back");
}

void TFileWriteStream::SetSize(int64_t) { throw Exception("the output is written front to back"); }

void TFileWriteStream::Close() {
  FOut.close();
  if (!FOut) throw EWriteError();
}

}  // namespace foliant::pack
