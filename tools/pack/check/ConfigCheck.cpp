#include "tools/pack/check/ConfigCheck.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "base/IntegerText.h"
#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/resources/MarkupPieces.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/VersionInfo.h"
#include "webserve/PageWindow.h"

namespace foliant::pack::check {

namespace {

constexpr char kConfigFile[] = "ExeConfig.xml";

TCheckFinding Found(TFindingLevel level, int line, std::string text) {
  return {level, kConfigFile, line, std::move(text)};
}

int LineAt(std::string_view text, size_t at) {
  return static_cast<int>(std::count(text.begin(), text.begin() + std::min(at, text.size()), '\n')) + 1;
}

bool IsReference(std::string_view ref) {
  if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
  if (ref.size() < 2 || ref[0] != '#') return false;
  const bool hex = ref[1] == 'x';
  return ref.size() > (hex ? 2u : 1u) &&
         ref.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789", hex ? 2 : 1) == std::string_view::npos;
}

// What the parser lets pass that the player's parser refuses: an end tag
// that closes another element than the one open, a "&" that begins no
// reference, and a comment that holds "--". The element stack is as deep as
// the document, which ExeConfigText has bounded.
std::optional<TCheckFinding> MarkupFault(std::string_view text) {
  std::vector<std::string_view> open;
  std::optional<TCheckFinding> fault;
  resources::ForEachMarkupPiece(text, [&](const resources::TMarkupPiece& piece) {
    switch (piece.Kind) {
      case resources::TMarkupKind::Reference:
        if (!piece.Closed || !IsReference(piece.Name))
          fault = Found(TFindingLevel::Error, LineAt(text, piece.Begin),
                        "a \"&\" that begins no character reference; write \"&amp;\" for the character &");
        break;
      case resources::TMarkupKind::Comment: {
        // A comment may not hold "--" before its end ("--version" in one).
        const size_t dashes = text.substr(0, piece.End).find("--", piece.Begin + 4);
        if (dashes != std::string_view::npos && dashes + 3 < piece.End)
          fault = Found(TFindingLevel::Error, LineAt(text, dashes),
                        "a comment holds \"--\", which XML allows only at its end; write it otherwise");
        break;
      }
      case resources::TMarkupKind::EndTag:
        if (open.empty() || open.back() != piece.Name) {
          fault = Found(TFindingLevel::Error, LineAt(text, piece.Begin),
                        "the end tag </" + std::string(piece.Name) + "> closes " +
                            (open.empty() ? std::string("no open element")
                                          : "<" + std::string(open.back()) + ">, which needs </" +
                                                std::string(open.back()) + ">"));
        } else {
          open.pop_back();
        }
        break;
      case resources::TMarkupKind::StartTag:
        if (piece.Closed) open.push_back(piece.Name);
        break;
      default:
        break;
    }
    return !fault;
  });
  return fault;
}

// The line where the parser finds the document not well-formed. The parser
// read_xml uses translates references in place, so the line it counts to the
// fault may take characters it has moved for others ("&lt;\n" then a fault
// gives a line too many); the same parser, told to change nothing, finds
// the same fault where it lies. Its own line, within the text's lines, else.
int FaultLine(const std::string& text, int parsersLine) {
  namespace rapidxml = boost::property_tree::detail::rapidxml;
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  try {
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_non_destructive | rapidxml::parse_comment_nodes>(copy.data());
  } catch (const rapidxml::parse_error& e) {
    return LineAt(text, static_cast<size_t>(e.where<char>() - copy.data()));
  }
  return std::min(parsersLine, LineAt(text, text.size()));
}

// The line of the first start tag of this name outside comments (0 when
// there is none).
int ElementLine(std::string_view text, std::string_view name) {
  int line = 0;
  resources::ForEachMarkupPiece(text, [&](const resources::TMarkupPiece& piece) {
    if ((piece.Kind == resources::TMarkupKind::StartTag || piece.Kind == resources::TMarkupKind::EmptyTag) &&
        piece.Name == name)
      line = LineAt(text, piece.Begin);
    return line == 0;
  });
  return line;
}

}  // namespace

std::vector<TCheckFinding> CheckConfig(std::string_view xml) {
  std::vector<TCheckFinding> findings;
  resources::TExeConfigText decoded;
  try {
    decoded = resources::ExeConfigText(xml);
  } catch (const resources::EResourceError& e) {
    findings.push_back(Found(TFindingLevel::Error, 0, e.what()));
    return findings;
  }
  const std::string& text = decoded.Text;
  boost::property_tree::ptree tree;
  try {
    std::istringstream in(text);
    boost::property_tree::read_xml(in, tree);
  } catch (const boost::property_tree::xml_parser_error& e) {
    findings.push_back(Found(TFindingLevel::Error, FaultLine(text, static_cast<int>(e.line())),
                             "the file is not well-formed XML (" + e.message() +
                                 "), so the player ignores all of it; mend it, or start anew from what "
                                 "\"foliant-pack init\" writes"));
    return findings;
  }
  if (auto fault = MarkupFault(text)) {
    fault->Text = "the file is not well-formed XML: " + fault->Text + "; the player ignores all of it";
    findings.push_back(*fault);
    return findings;
  }

  const auto root = tree.get_child_optional("ExeConfig");
  if (!root) {
    findings.push_back(Found(TFindingLevel::Warning, 0,
                             "the root element is not <ExeConfig>, so the player ignores the file: the book "
                             "opens captioned \"Foliant\", at the player's own size"));
    return findings;
  }
  const auto fieldLine = [&](std::string_view field) { return ElementLine(text, field); };
  std::string missing;
  size_t missingCount = 0;
  bool complete = true;
  for (std::string_view field : kConfigFields) {
    const auto value = root->get_child_optional(std::string(field));
    if (!value) {
      missing += (missing.empty() ? "<" : ", <") + std::string(field) + ">";
      ++missingCount;
      complete = false;
    } else if (!value->empty() && !(value->size() == 1 && value->front().first == "<xmlattr>")) {
      findings.push_back(Found(TFindingLevel::Error, fieldLine(field),
                               "<" + std::string(field) +
                                   "> holds more than its text (an element or a comment), so the player ignores "
                                   "the whole file; write the value alone"));
      complete = false;
    }
  }
  if (missingCount > 0) {
    const bool one = missingCount == 1;
    findings.push_back(Found(TFindingLevel::Warning, 0,
                             missing + (one ? " is missing, and without it" : " are missing, and without them") +
                                 " the player ignores the whole file (the caption, the window); add " +
                                 (one ? "it" : "them")));
  }
  // The version foliant-pack writes into the book's version texts; build
  // refuses one it cannot write.
  const auto version = root->get_optional<std::string>(std::string(resources::kExeVersionElement));
  if (version && !version->empty()) {
    try {
      resources::ParseVersionNumber(*version);
    } catch (const resources::EResourceError&) {
      findings.push_back(Found(TFindingLevel::Error, fieldLine(resources::kExeVersionElement),
                               "<" + std::string(resources::kExeVersionElement) + "> is \"" + *version +
                                   "\", where the book's version needs four numbers below 65536, such as 1.2.0.0"));
    }
  }
  if (!complete) return findings;

  // A number as the player reads it: an empty or blank text takes the
  // default; any other text must be a whole number in range. Returns the
  // value the player will use, none when it is refused.
  const auto number = [&](std::string_view field, int fallback, int smallest, int largest,
                          const std::string& meaning) -> std::optional<int> {
    const std::string value = root->get<std::string>(std::string(field));
    if (value.find_first_not_of(" \t\r\n") == std::string::npos) return fallback;
    const std::optional<int32_t> parsed = ParseIntegerText(value);
    if (parsed && *parsed >= smallest && *parsed <= largest) return *parsed;
    findings.push_back(Found(TFindingLevel::Error, fieldLine(field),
                             "<" + std::string(field) + "> is \"" + value + "\", where the player needs " + meaning +
                                 " (a whole number from " + std::to_string(smallest) + " to " +
                                 std::to_string(largest) + ")"));
    return std::nullopt;
  };
  const auto mode = number("WindowOpenMode", kDefaultOpenMode, kFirstOpenMode, kLastOpenMode,
                           "1 (the given size), 2 (maximised) or 3 (full screen)");
  // The size is the window's only in mode 1; the player reads no size else.
  if (mode == kSizedOpenMode) {
    number("WindowOpenWidth", kDefaultWidth, webserve::kSmallestWindowSide, webserve::kLargestWindowSide,
           "a width in pixels");
    number("WindowOpenHeight", kDefaultHeight, webserve::kSmallestWindowSide, webserve::kLargestWindowSide,
           "a height in pixels");
  }
  return findings;
}

}  // namespace foliant::pack::check
