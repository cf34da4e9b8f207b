/*
 * Reduces names to the forms used for lookups, by text alone. List and disk names are lowered and
 * decoded first; payload names keep their case and escapes.
 */
#include "movie/binding/BindNames.h"

namespace foliant::movie::binding {

namespace {

std::string CutAtQuery(std::string Text) {
  const size_t cut = Text.find_first_of(names::kListAndFileQueryMarks);
  if (cut != std::string::npos) Text.erase(cut);
  return Text;
}

}  // namespace

std::string ItemNameOf(std::string_view Name) {
  std::string text = CutAtQuery(DecodeNameEscapes(LowerAscii(Name)));
  // The query is already gone, so a slash inside it cannot count: "a.xml?u=b/c" gives "a.xml". A
  // name ending in a separator gives an empty string.
  const size_t last = text.find_last_of("/:|\\");
  return last == std::string::npos ? text : text.substr(last + 1);
}

std::string NormalisedLocalName(std::string_view Name) {
  std::string text = DecodeNameEscapes(LowerAscii(Name));
  if (text.starts_with("file://")) text.erase(0, 7);
  if (text.starts_with("/")) text.erase(0, 1);
  for (char& c : text) {
    if (c == '/') c = '\\';
    else if (c == '|') c = ':';
  }
  return CutAtQuery(std::move(text));
}

std::string PayloadItemNameOf(std::string_view Rest) {
  const std::string_view name = names::WithoutQuery(Rest);
  const size_t last = name.find_last_of("\\:");
  return std::string(last == std::string_view::npos ? name : name.substr(last + 1));
}

bool IsRemoteOrDevicePath(std::string_view Path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  // The length test comes first, so an empty or one-character path is never indexed.
  return Path.size() >= 2 && separator(Path[0]) && separator(Path[1]);
}

}  // namespace foliant::movie::binding
