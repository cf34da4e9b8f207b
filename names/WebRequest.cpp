/*
 * Answers a browser's request by decoding its escapes, requiring an accepted extension in the
 * decoded name, and then trying the book's items before the player's movies. The same decoder also
 * tells whether an item's name would come back from a browser unchanged.
 */
#include "names/WebRequest.h"

#include "names/NameRules.h"

namespace foliant::names {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeRequestPath(std::string_view Escaped) {
  std::string out;
  out.reserve(Escaped.size());
  for (size_t i = 0; i < Escaped.size(); ++i) {
    // Both digits must lie inside the text; in "end%" the sign is the last character, so high is
    // -1 and the sign is kept.
    const int high = Escaped[i] == '%' && i + 2 < Escaped.size() ? HexValue(Escaped[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(Escaped[i + 2]) : -1;
    if (low < 0) {
      if (Escaped[i] == '\0') return std::nullopt;
      out += Escaped[i];
      continue;
    }
    if (high == 0 && low == 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Decoded text is not read again: "%2541" gives "%41", not "A".
    i += 2;
  }
  return out;
}

TWebAnswer AnswerBookRequest(std::string_view Escaped, const std::function<bool(const std::string&)>& HasItem) {
  TWebAnswer answer;
  std::optional<std::string> name = DecodeRequestPath(Escaped);
  if (!name || !HasAcceptedExtension(*name)) return answer;
  // HasItem sees only decoded, plain relative names; an empty function counts as a book without
  // items.
  if (IsPlainRelativeName(*name) && HasItem && HasItem(*name)) {
    answer.Kind = TWebAnswerKind::Item;
    answer.Name = std::move(*name);
  } else if (const std::optional<size_t> movie = PlayerMovieOf(*name)) {
    answer.Kind = TWebAnswerKind::PlayerMovie;
    answer.Movie = *movie;
  }
  return answer;
}

bool BrowserCanAsk(std::string_view Utf8Name) {
  if (Utf8Name.find_first_of("?#\t\r\n") != std::string_view::npos) return false;
  if (!IsPlainRelativeName(Utf8Name)) return false;
  const std::optional<std::string> decoded = DecodeRequestPath(Utf8Name);
  // "100%.jpg" decodes to itself and passes; "a%20b.png" would arrive as "a b.png", another name.
  return decoded && *decoded == Utf8Name;
}

}  // namespace foliant::names
