#pragma once
// The files a program that serves a book carries: the page and its script,
// Ruffle's web build, the player's own movies. They are put into the program
// when it is built (webserve/CMakeLists.txt), so that it stays one file and
// downloads nothing.

#include <cstddef>
#include <string_view>

namespace foliant::webserve {

struct TEmbeddedFile {
  const char* Name;  // "page/index.html", "ruffle/ruffle.js", "movies/steel.swf"
  const unsigned char* Data;
  size_t Size;
};

extern const TEmbeddedFile kEmbeddedFiles[];
extern const size_t kEmbeddedFileCount;

// None for a name the program does not carry.
const TEmbeddedFile* FindEmbeddedFile(std::string_view Name);

}  // namespace foliant::webserve
