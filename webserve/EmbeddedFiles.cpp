/*
 * Scans the built-in table for an exact name and returns a pointer into that table.
 */
#include "webserve/EmbeddedFiles.h"

namespace foliant::webserve {

const TEmbeddedFile* FindEmbeddedFile(std::string_view Name) {
  for (size_t i = 0; i < kEmbeddedFileCount; ++i)
    if (Name == kEmbeddedFiles[i].Name) return &kEmbeddedFiles[i];
  return nullptr;
}

}  // namespace foliant::webserve
