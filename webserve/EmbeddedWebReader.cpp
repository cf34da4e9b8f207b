#include "webserve/EmbeddedWebReader.h"

#include "webserve/EmbeddedFiles.h"

namespace foliant::webserve {

std::string_view EmbeddedWebReaderBytes() {
  const TEmbeddedFile* file = FindEmbeddedFile("web-reader");
  return file ? std::string_view(reinterpret_cast<const char*>(file->Data), file->Size) : std::string_view();
}

std::shared_ptr<const TWebReader> EmbeddedWebReader() {
  // Read and checked once: the block never changes while the program runs.
  static const std::shared_ptr<const TWebReader> reader = [] {
    const TEmbeddedFile* file = FindEmbeddedFile("web-reader");
    return file ? WebReaderInMemory(file->Data, file->Size) : nullptr;
  }();
  return reader;
}

}  // namespace foliant::webserve
