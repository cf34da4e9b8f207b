#pragma once
// The book's caption as its ExeConfig.xml gives it (ExeCaption), which
// names the book in its version texts unless the author names it there.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack::resources {

// The element of ExeConfig.xml that gives the book's version, "A.B.C.D":
// read by the building tool only, for the book's version texts.
inline constexpr char kExeVersionElement[] = "ExeVersion";

// How deep ExeConfig.xml's elements may nest: its own are two deep.
constexpr size_t kMostExeConfigDepth = 256;

// In UTF-8. The document's characters are taken by its byte-order mark,
// else by its declared Windows code page or ISO-8859-1, else as UTF-8.
// Nothing when the document does not read or has no ExeCaption. Raises
// EResourceError, before parsing, for a document whose elements nest more
// than kMostExeConfigDepth deep.
std::optional<std::string> ReadExeCaption(std::string_view xml);

// The document's characters as the parser takes them, in UTF-8: UTF-16 (by
// its byte-order mark) made UTF-8, else its bytes without a UTF-8
// byte-order mark, read in the narrow code page its declaration names, if
// any (CodePage). Raises
// EResourceError for a document whose elements nest more than
// kMostExeConfigDepth deep, which the parser would descend into once a level.
struct TExeConfigText {
  std::string Text;
  std::optional<unsigned> CodePage;
};
TExeConfigText ExeConfigText(std::string_view xml);

// The same for any of the root's elements (ExeCaption, WindowOpenMode,
// BookId...).
std::optional<std::string> ReadExeConfigText(std::string_view xml, const std::string& Element);

}  // namespace foliant::pack::resources
