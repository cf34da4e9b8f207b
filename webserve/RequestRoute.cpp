#include "webserve/RequestRoute.h"

#include <array>

#include "base/NarrowText.h"
#include "movie/binding/BindNames.h"
#include "movie/binding/PlayerMovies.h"

namespace foliant::webserve {

namespace {

using movie::binding::StripExtension;


bool IsPlainRelativeName(std::string_view Name) {
  if (Name.empty() || Name.find_first_of("\\:") != std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = Name.find('/', start);
    const std::string_view part = Name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool DecodePercent(std::string_view Text, std::string& Out) {
  Out.clear();
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '%') {
      Out += Text[i];
      continue;
    }
    if (i + 2 >= Text.size()) return false;
    const int high = HexValue(Text[i + 1]), low = HexValue(Text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
    Out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

TRoute ResourceRoute(std::string_view Name) {
  const std::string stem = LowerAscii(StripExtension(Name));
  for (std::string_view movie : movie::binding::kPlayerMovies)
    if (stem == movie) return {TRouteKind::Resource, std::string(movie) + ".swf"};
  return {};
}

TRoute RouteRequest(std::string_view Target) {
  const std::string_view path = Target.substr(0, Target.find_first_of("?#"));
  if (path == "/" || path == "/index.html") return {TRouteKind::Page, "index.html"};
  if (path == "/page.js") return {TRouteKind::Page, "page.js"};
  if (path.starts_with("/ruffle/")) {
    const std::string_view name = path.substr(8);
    if (name.empty() || name.find_first_of("/\\%") != std::string_view::npos) return {};
    return {TRouteKind::Ruffle, std::string(name)};
  }
  if (!path.starts_with(kBookFolder)) return {};

  std::string name;
  if (!DecodePercent(path.substr(kBookFolder.size()), name)) return {};
  // The player's order: no accepted extension, no answer; then its own
  // movies; then the payload. Nothing here ever names a file on disk.
  if (!movie::binding::HasAcceptedExtension(name)) return {};
  if (name.find('/') == std::string::npos) {
    if (TRoute resource = ResourceRoute(name); resource.Kind != TRouteKind::NotFound) return resource;
  }
  if (!IsPlainRelativeName(name)) return {};
  return {TRouteKind::BookItem, std::move(name)};
}

}  // namespace foliant::webserve
