#include "tools/pack/resources/MarkupPieces.h"

namespace foliant::pack::resources {

namespace {

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

}  // namespace

void ForEachMarkupPiece(std::string_view Text, const std::function<bool(const TMarkupPiece&)>& Visit) {
  // A piece from `at` that ends with `end`, the first one after `from`.
  const auto skipped = [&](TMarkupKind kind, size_t at, size_t from, std::string_view end) {
    const size_t found = Text.find(end, from);
    TMarkupPiece piece;
    piece.Kind = kind;
    piece.Begin = at;
    piece.Closed = found != std::string_view::npos;
    piece.End = piece.Closed ? found + end.size() : Text.size();
    return piece;
  };
  size_t at = 0;
  while (at < Text.size()) {
    const char c = Text[at];
    if (c != '<' && c != '&') {
      ++at;
      continue;
    }
    TMarkupPiece piece;
    piece.Begin = at;
    const std::string_view rest = Text.substr(at);
    if (c == '&') {
      // Up to its ";", which no markup comes before: else the "&" alone.
      const size_t end = Text.find_first_of(";<", at + 1);
      piece.Closed = end != std::string_view::npos && Text[end] == ';';
      piece.End = piece.Closed ? end + 1 : at + 1;
      piece.Name = piece.Closed ? Text.substr(at + 1, end - at - 1) : std::string_view();
    } else if (rest.starts_with("<!--")) {
      piece = skipped(TMarkupKind::Comment, at, at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      piece = skipped(TMarkupKind::CData, at, at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      piece = skipped(TMarkupKind::Instruction, at, at + 2, "?>");
    } else if (rest.starts_with("<!")) {
      piece.Kind = TMarkupKind::Declaration;
      size_t brackets = 0, end = at + 2;
      for (; end < Text.size(); ++end) {
        if (Text[end] == '[') ++brackets;
        if (Text[end] == ']' && brackets > 0) --brackets;
        if (Text[end] == '>' && brackets == 0) break;
      }
      piece.Closed = end < Text.size();
      piece.End = piece.Closed ? end + 1 : Text.size();
    } else {
      const bool closing = rest.starts_with("</");
      const size_t nameBegin = at + (closing ? 2 : 1);
      size_t end = nameBegin;
      while (end < Text.size() && !IsNameEnd(Text[end])) ++end;
      if (closing) {
        // An end tag holds no attribute, so no quote: its first ">" ends it
        // (were it to end later, a count of the depth could fall short).
        piece = skipped(TMarkupKind::EndTag, at, end, ">");
        piece.Name = Text.substr(nameBegin, end - nameBegin);
      } else {
        piece.Name = Text.substr(nameBegin, end - nameBegin);
        char quote = 0;
        for (; end < Text.size(); ++end) {
          if (quote) {
            if (Text[end] == quote) quote = 0;
          } else if (Text[end] == '"' || Text[end] == '\'') {
            quote = Text[end];
          } else if (Text[end] == '>') {
            break;
          }
        }
        piece.Closed = end < Text.size();
        piece.End = piece.Closed ? end + 1 : Text.size();
        piece.Kind = piece.Closed && Text[end - 1] == '/' ? TMarkupKind::EmptyTag : TMarkupKind::StartTag;
      }
    }
    if (!Visit(piece)) return;
    at = piece.End;
  }
}

}  // namespace foliant::pack::resources
