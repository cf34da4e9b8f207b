/*
 * Text rules for names: recognising extensions and player movies, decoding escapes, cutting off a
 * query or extension, and telling a plain relative path. The functions keep no state and work on
 * the text alone, without looking at any file. PlayerMovieOf builds on StripExtension; the others
 * stand alone.
 */
#include "names/NameRules.h"

#include "base/NarrowText.h"
#include "names/PlayerMovies.h"

namespace foliant::names {

bool HasAcceptedExtension(std::string_view Name) {
  for (std::string_view extension : kAcceptedExtensions)
    if (Name.find(extension) != std::string_view::npos) return true;
  return false;
}

std::string DecodeNameEscapes(std::string Text) {
  // The table's order matters, since each replacement also sees the text produced by the ones
  // before it.
  for (const auto& [escape, plain] : kNameEscapes) Text = ReplaceAll(std::move(Text), escape, plain);
  return Text;
}

// The result points into the caller's text and must not outlive it.
std::string_view WithoutQuery(std::string_view Name) { return Name.substr(0, Name.find(kQueryMark)); }

std::string StripExtension(std::string_view Name) {
  const size_t dot = Name.rfind('.');
  return std::string(dot == std::string_view::npos ? Name : Name.substr(0, dot));
}

std::optional<size_t> PlayerMovieOf(std::string_view Name) {
  // Only the stem is lowered, so kPlayerMovies has to hold lower-case names without extension.
  const std::string stem = LowerAscii(StripExtension(Name));
  for (size_t i = 0; i < kPlayerMovies.size(); ++i)
    if (stem == kPlayerMovies[i]) return i;
  return std::nullopt;
}

bool IsPlainRelativeName(std::string_view Name) {
  // The explicit length 3 keeps the zero byte in the set of refused characters.
  if (Name.empty() || Name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = Name.find('/', start);
    const std::string_view part = Name.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty part stands for a leading, trailing or doubled slash, as in "/a", "a/" and "a//b".
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace foliant::names
