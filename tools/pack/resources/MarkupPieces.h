#pragma once
// ExeConfig.xml's markup, read piece by piece as an XML parser reads it, for
// the checks the parser itself does not make: how deep the elements nest
// (before the parser descends into them), and what the player's parser
// refuses that this tool's lets pass. Comments, CDATA sections, processing
// instructions and declarations (their internal subset in brackets) are
// skipped whole, a quoted ">" in a tag ends no tag, and each "&" in the text
// is a piece of its own. Linear in the text; nothing recurses.

#include <cstddef>
#include <functional>
#include <string_view>

namespace foliant::pack::resources {

enum class TMarkupKind { Comment, CData, Instruction, Declaration, StartTag, EmptyTag, EndTag, Reference };

struct TMarkupPiece {
  TMarkupKind Kind = TMarkupKind::Reference;
  size_t Begin = 0;       // where it begins ("<" or "&")
  size_t End = 0;         // just past its last character; the text's end when it is not closed
  bool Closed = false;    // its closing text is there ("-->", ">", ";"...)
  std::string_view Name;  // a tag's element name; a reference's text between "&" and ";"
                          // (a reference without its ";" is the "&" alone)
};

// Calls Visit with each piece in order until it returns false.
void ForEachMarkupPiece(std::string_view Text, const std::function<bool(const TMarkupPiece&)>& Visit);

}  // namespace foliant::pack::resources
