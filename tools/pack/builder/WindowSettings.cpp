#include "tools/pack/builder/WindowSettings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "base/Utf8Text.h"
#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/resources/MarkupPieces.h"

namespace foliant::pack::builder {

namespace {

constexpr const char* kRoot = "ExeConfig";

// Where an element's start tag, its text and its end tag lie.
struct TElementAt {
  size_t TagBegin = 0, TagEnd = 0;  // the start tag, "<" to past ">"
  bool Empty = false;               // <Name/>: no text, no end tag
  size_t TextBegin = 0, TextEnd = 0;
  size_t CloseEnd = 0;  // past the end tag's ">"
};

// The first tag of this element at or after From outside comments, CDATA
// sections, processing instructions and declarations: its start (or empty)
// tag, or with End its end tag.
std::optional<resources::TMarkupPiece> FindTag(std::string_view xml, std::string_view name, bool end, size_t from) {
  std::optional<resources::TMarkupPiece> found;
  resources::ForEachMarkupPiece(xml, [&](const resources::TMarkupPiece& piece) {
    const bool kind = end ? piece.Kind == resources::TMarkupKind::EndTag
                          : piece.Kind == resources::TMarkupKind::StartTag || piece.Kind == resources::TMarkupKind::EmptyTag;
    if (kind && piece.Closed && piece.Begin >= from && piece.Name == name) found = piece;
    return !found;
  });
  return found;
}

std::optional<TElementAt> FindElement(std::string_view xml, const std::string& name, size_t from = 0) {
  const auto tag = FindTag(xml, name, false, from);
  if (!tag) return std::nullopt;
  TElementAt at;
  at.TagBegin = tag->Begin;
  at.TagEnd = tag->End;
  at.Empty = tag->Kind == resources::TMarkupKind::EmptyTag;
  if (at.Empty) return at;
  at.TextBegin = at.TagEnd;
  const auto close = FindTag(xml, name, true, at.TextBegin);
  if (!close) return std::nullopt;
  at.TextEnd = close->Begin;
  at.CloseEnd = close->End;
  return at;
}

// The declared encoding is UTF-8, or none is declared (XML's default).
bool IsUtf8Document(std::string_view xml) {
  if (!xml.starts_with("<?xml")) return true;
  const std::string_view declaration = xml.substr(0, xml.find("?>"));
  const size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return true;
  const size_t quote = declaration.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return true;
  std::string name(declaration.substr(quote + 1, declaration.find(declaration[quote], quote + 1) - quote - 1));
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name == "utf-8" || name == "utf8";
}

// Text escaped for an element; outside ASCII as character references
// unless the document is UTF-8.
std::string ElementText(std::string_view utf8, bool utf8Document) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    if (c == '&' || c == '<' || c == '>') {
      ++i;
      continue;
    }
    const size_t length = std::max<size_t>(Utf8Length(c), 1);
    if (length == 1 || utf8Document || i + length > utf8.size()) {  // ASCII, or a byte that begins no character
      out.append(utf8.substr(i, std::min(length, utf8.size() - i)));
    } else {
      uint32_t code = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      out += "&#" + std::to_string(code) + ";";
    }
    i += length;
  }
  return out;
}

// The blanks that begin the line holding position at, when nothing else
// comes before it on that line.
std::string_view LineIndent(std::string_view xml, size_t at) {
  const size_t lineStart = xml.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  const std::string_view before = xml.substr(begin, at - begin);
  return before.find_first_not_of(" \t") == std::string_view::npos ? before : std::string_view();
}

std::string SetElement(std::string xml, const std::string& name, const std::string& text) {
  const bool utf8 = IsUtf8Document(xml);
  const std::optional<TElementAt> root = FindElement(xml, kRoot);
  if (!root) throw std::logic_error("the document has no root to write into");
  if (const auto at = FindElement(xml, name, root->TagEnd)) {
    if (at->Empty)
      xml.replace(at->TagBegin, at->TagEnd - at->TagBegin, "<" + name + ">" + ElementText(text, utf8) + "</" + name + ">");
    else
      xml.replace(at->TextBegin, at->TextEnd - at->TextBegin, ElementText(text, utf8));
    return xml;
  }
  const std::string newline = xml.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string element = "<" + name + ">" + ElementText(text, utf8) + "</" + name + ">";
  if (root->Empty) {
    xml.replace(root->TagBegin, root->TagEnd - root->TagBegin,
                std::string("<") + kRoot + ">" + newline + "  " + element + newline + "</" + kRoot + ">");
    return xml;
  }
  // Before the end tag, indented as the element before it is, on a line of
  // its own when the end tag has one.
  const std::string_view closeIndent = LineIndent(xml, root->TextEnd);
  if (closeIndent.data()) {
    const size_t lineBegin = root->TextEnd - closeIndent.size();
    xml.insert(lineBegin, std::string(closeIndent) + "  " + element + newline);
  } else {
    xml.insert(root->TextEnd, element);
  }
  return xml;
}

}  // namespace

TWindowSettings ReadWindowSettings(std::string_view Xml) {
  TWindowSettings settings;
  try {
    const auto read = [&](const char* element, std::string& into) {
      if (auto text = resources::ReadExeConfigText(Xml, element)) into = *text;
    };
    read("ExeCaption", settings.Caption);
    read("WindowOpenMode", settings.OpenMode);
    read("WindowOpenWidth", settings.Width);
    read("WindowOpenHeight", settings.Height);
  } catch (const std::exception&) {
    return TWindowSettings();  // too deep to read: the check names it
  }
  return settings;
}

std::string WriteWindowSettings(std::string_view Xml, const TWindowSettings& Settings) {
  if (Xml.starts_with("\xFF\xFE") || Xml.starts_with("\xFE\xFF") ||
      (Xml.size() >= 2 && (Xml[0] == '\0' || Xml[1] == '\0')))
    throw std::runtime_error("ExeConfig.xml is written in UTF-16: save it as UTF-8 to edit it here");
  std::string xml(Xml);
  // A new document names every setting, so that the author sees them all.
  const bool fresh = !FindElement(xml, kRoot);
  if (fresh) {
    if (xml.find_first_not_of(" \t\r\n") != std::string::npos)
      throw std::runtime_error("ExeConfig.xml has no <ExeConfig> element to write the settings into");
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExeConfig>\n</ExeConfig>\n";
  }
  const TWindowSettings was = ReadWindowSettings(xml);
  const std::pair<const char*, std::string TWindowSettings::*> fields[] = {
      {"ExeCaption", &TWindowSettings::Caption},
      {"WindowOpenMode", &TWindowSettings::OpenMode},
      {"WindowOpenWidth", &TWindowSettings::Width},
      {"WindowOpenHeight", &TWindowSettings::Height},
  };
  for (const auto& [name, member] : fields)
    if (fresh || Settings.*member != was.*member) xml = SetElement(std::move(xml), name, Settings.*member);
  return xml;
}

}  // namespace foliant::pack::builder
