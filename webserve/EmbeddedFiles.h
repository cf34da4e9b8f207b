#pragma once
// Files a program carries in itself, put in when it is built
// (embed_files.py), so that it stays one file and downloads nothing:
// foliant-pack's web reader block (EmbeddedWebReader.h).

#include <cstddef>
#include <string_view>

namespace foliant::webserve {

struct TEmbeddedFile {
  const char* Name;  // "web-reader"
  const unsigned char* Data;
  size_t Size;
};

extern const TEmbeddedFile kEmbeddedFiles[];
extern const size_t kEmbeddedFileCount;

// None for a name the program does not carry.
const TEmbeddedFile* FindEmbeddedFile(std::string_view Name);

}  // namespace foliant::webserve
