#pragma once
// The files foliant-pack carries for serving a book: the page and its
// script, Ruffle's web build, the player's own movies. They are put into the
// program when it is built (tools/pack/serve/CMakeLists.txt), so the tool
// stays one file and downloads nothing.

#include <cstddef>
#include <string_view>

namespace foliant::pack::serve {

struct TEmbeddedFile {
  const char* Name;  // "page/index.html", "ruffle/ruffle.js", "movies/steel.swf"
  const unsigned char* Data;
  size_t Size;
};

extern const TEmbeddedFile kEmbeddedFiles[];
extern const size_t kEmbeddedFileCount;

// None for a name the program does not carry.
const TEmbeddedFile* FindEmbeddedFile(std::string_view Name);

}  // namespace foliant::pack::serve
