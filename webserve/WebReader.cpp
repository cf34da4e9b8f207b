#include "webserve/WebReader.h"

#include "webserve/ServeError.h"

namespace foliant::webserve {

TWebReader::TWebReader(TReadAt ReadAt, int64_t Size) : FReadAt(std::move(ReadAt)), FSize(Size) {
  throw EServeError("the web reader is not built yet");
}

const TWebFile* TWebReader::Find(std::string_view Name) const {
  for (const TWebFile& file : FFiles)
    if (file.Name == Name) return &file;
  return nullptr;
}

size_t TWebReader::ReadAt(int64_t At, void* Buffer, size_t Count) const { return FReadAt(At, Buffer, Count); }

std::string TWebReader::Inflate(const TWebFile&) const { throw EServeError("the web reader is not built yet"); }

std::shared_ptr<const TWebReader> WebReaderInMemory(const unsigned char* Data, size_t Size) {
  return std::make_shared<TWebReader>(
      [](int64_t, void*, size_t) -> size_t { return 0; }, static_cast<int64_t>(Size));
}

std::shared_ptr<const TWebReader> OpenBookWebReader(const std::filesystem::path&) { return nullptr; }

}  // namespace foliant::webserve
