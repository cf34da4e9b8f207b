/*
 * Finds a Content-Type by taking what follows the name's last dot, lowering its letters and
 * scanning a small fixed table. A name without a usable extension and one with an unlisted
 * extension get the same binary type.
 */
#include "webserve/ContentTypes.h"

#include <utility>

#include "base/NarrowText.h"

namespace foliant::webserve {

std::string_view ContentTypeOf(std::string_view Name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"swf", "application/x-shockwave-flash"},
      {"flv", "video/x-flv"},
      {"xml", "text/xml"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"png", "image/png"},
      {"mp3", "audio/mpeg"},
      {"ogg", "audio/ogg"},
      {"txt", "text/plain"},
      {"zip", "application/zip"},
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"wasm", "application/wasm"},
  };
  const size_t dot = Name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder: "v1.0/notes" has no extension.
  if (dot == std::string_view::npos || Name.find('/', dot) != std::string_view::npos)
    return "application/octet-stream";
  const std::string extension = LowerAscii(Name.substr(dot + 1));
  for (const auto& [known, type] : kTypes)
    if (extension == known) return type;
  return "application/octet-stream";
}

}  // namespace foliant::webserve
