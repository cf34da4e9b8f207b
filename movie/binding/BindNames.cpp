#include "movie/binding/BindNames.h"

#include <array>

namespace foliant::movie::binding {

std::string StripExtension(std::string_view Name) {
  const size_t dot = Name.rfind('.');
  return std::string(dot == std::string_view::npos ? Name : Name.substr(0, dot));
}

std::string DecodeNameEscapes(std::string Text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEscapes{{
      {"%3f", "?"}, {"%3d", "="}, {"%26", "&"}, {"%20", " "}, {"%2d", "-"}, {"%2f", "/"}}};
  for (const auto& [escape, plain] : kEscapes) Text = ReplaceAll(std::move(Text), escape, plain);
  return Text;
}

namespace {

std::string CutAtQuery(std::string Text) {
  const size_t cut = Text.find_first_of("&?");
  if (cut != std::string::npos) Text.erase(cut);
  return Text;
}

}  // namespace

std::string ItemNameOf(std::string_view Name) {
  std::string text = CutAtQuery(DecodeNameEscapes(LowerAscii(Name)));
  const size_t last = text.find_last_of("/:|\\");
  return last == std::string::npos ? text : text.substr(last + 1);
}

bool HasAcceptedExtension(std::string_view Name) {
  // Only the ADF extension is listed in both cases.
  static constexpr std::array<std::string_view, 13> kAccepted{
      ".swf", ".flv", ".xml", ".jpg", ".gif", ".zip", ".bin", ".png", ".mp3", ".ogg", ".txt", ".adf", ".ADF"};
  for (std::string_view extension : kAccepted)
    if (Name.find(extension) != std::string_view::npos) return true;
  return false;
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

bool IsRemoteOrDevicePath(std::string_view Path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  return Path.size() >= 2 && separator(Path[0]) && separator(Path[1]);
}


}  // namespace foliant::movie::binding
