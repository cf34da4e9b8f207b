#pragma once
// Names travel in the book in a narrow Windows code page; on the building
// machine they are UTF-8 (file names, the terminal).

#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack {

// Nothing when the code page is unknown or lacks one of the characters.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned codePage);
std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned codePage);

}  // namespace foliant::pack
