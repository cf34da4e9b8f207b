#pragma once
// The web reader block a program carries in itself (foliant-pack: it serves
// with it and copies it into the books it builds).

#include <memory>
#include <string_view>

#include "webserve/WebReader.h"

namespace foliant::webserve {

// Empty when the program was built without Ruffle's files.
std::string_view EmbeddedWebReaderBytes();
// Null in the same case.
std::shared_ptr<const TWebReader> EmbeddedWebReader();

}  // namespace foliant::webserve
