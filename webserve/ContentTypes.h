#pragma once
// The Content-Type of what the book's server sends, by the name's extension.

#include <string_view>

namespace foliant::webserve {

// Letter case ignored; "application/octet-stream" for an unknown extension.
std::string_view ContentTypeOf(std::string_view Name);

}  // namespace foliant::webserve
