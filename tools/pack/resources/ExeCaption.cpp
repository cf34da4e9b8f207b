#include "tools/pack/resources/ExeCaption.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cctype>
#include <regex>
#include <sstream>

#include "base/CodePage.h"
#include "tools/pack/resources/MarkupPieces.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/Utf16Text.h"

namespace foliant::pack::resources {

namespace {

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  // Starts past the two-byte mark and drops an odd last byte. Little-endian 41 00 gives 00 << 8 |
  // 41, the letter A.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? a << 8 | b : b << 8 | a);
  }
  return Utf8FromUtf16(text);
}

// The code page a declaration names, when it is a narrow one we convert.
std::optional<unsigned> DeclaredCodePage(std::string_view head) {
  static const std::regex declaration(R"(^<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])");
  std::cmatch m;
  if (!std::regex_search(head.data(), head.data() + head.size(), m, declaration)) return std::nullopt;
  std::string name = m[1].str();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Windows-1252 agrees with ISO-8859-1 except at 80 to 9F, where it has mostly printable
  // characters instead of controls, and ASCII is a part of both.
  if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii") return 1252;
  for (const char* prefix : {"windows-", "cp"}) {
    if (name.rfind(prefix, 0) != 0) continue;
    try {
      // The name "windows-1251" leaves "1251" and so page 1251. A rest that is no number makes
      // stoul throw, which ends as no code page.
      const unsigned page = static_cast<unsigned>(std::stoul(name.substr(std::string_view(prefix).size())));
      if (IsAnsiCodePage(page)) return page;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// How deep the document's elements nest, read as the parser reads markup
// (comments, CDATA, declarations and quoted attribute values skipped), and
// only as far as maxDepth + 1: the parser descends once per level, so a
// document nested deep enough would exhaust the stack.
size_t NestingDepth(std::string_view text, size_t maxDepth) {
  size_t depth = 0, deepest = 0;
  ForEachMarkupPiece(text, [&](const TMarkupPiece& piece) {
    if (piece.Kind == TMarkupKind::EndTag && depth > 0) --depth;
    // A start tag left open counts too: the count may be high, never short.
    if (piece.Kind == TMarkupKind::StartTag && ++depth > deepest) deepest = depth;
    return deepest <= maxDepth;
  });
  return deepest;
}

}  // namespace

std::optional<std::string> ReadExeCaption(std::string_view xml) { return ReadExeConfigText(xml, "ExeCaption"); }

TExeConfigText ExeConfigText(std::string_view xml) {
  TExeConfigText decoded;
  if (xml.size() >= 2 && static_cast<uint8_t>(xml[0]) == 0xFF && static_cast<uint8_t>(xml[1]) == 0xFE) {
    decoded.Text = FromUtf16(xml, false);
  } else if (xml.size() >= 2 && static_cast<uint8_t>(xml[0]) == 0xFE && static_cast<uint8_t>(xml[1]) == 0xFF) {
    decoded.Text = FromUtf16(xml, true);
  } else {
    decoded.Text = xml.substr(0, 3) == "\xEF\xBB\xBF" ? std::string(xml.substr(3)) : std::string(xml);
    decoded.CodePage = DeclaredCodePage(std::string_view(decoded.Text).substr(0, 200));
  }
  if (NestingDepth(decoded.Text, kMostExeConfigDepth) > kMostExeConfigDepth)
    throw EResourceError("ExeConfig.xml nests its elements more than " + std::to_string(kMostExeConfigDepth) +
                         " deep, which no book needs; it is refused");
  // The declaration may name an encoding the parser knows nothing of, so
  // the whole document is made UTF-8 first: the parser writes character
  // references as UTF-8, which must not be read as the code page again. A
  // text the code page cannot read stays as it is, and is no UTF-8 either.
  if (decoded.CodePage && *decoded.CodePage != 65001) {
    if (std::optional<std::string> utf8 = CodePageToUtf8(decoded.Text, *decoded.CodePage))
      decoded.Text = std::move(*utf8);
  }
  return decoded;
}

std::optional<std::string> ReadExeConfigText(std::string_view xml, const std::string& Element) {
  const std::string text = ExeConfigText(xml).Text;
  try {
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(in, tree);
    const auto caption = tree.get_optional<std::string>(boost::property_tree::ptree::path_type("ExeConfig/" + Element, '/'));
    if (!caption) return std::nullopt;
    if (!Utf16FromUtf8(*caption)) return std::nullopt;
    return *caption;
  } catch (const boost::property_tree::ptree_error&) {
    return std::nullopt;
  }
}

}  // namespace foliant::pack::resources
