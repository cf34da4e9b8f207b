#pragma once
// The letter-case fold of a web edition's name table. The player compares
// names by LetterCaseKey in the book's code page; a browser has neither the
// code page nor that fold, so the table is keyed by the names in UTF-8 with
// each character lowered as LetterCaseKey lowers it, and carries every
// character of the book's names outside ASCII with what it lowers to: sw.js
// folds a request by that map first, so that the characters of the book's
// names fold exactly as here, and by the browser's lower case after (a
// capital that no name holds as written).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack::web {

class TNameFold {
 public:
  explicit TNameFold(unsigned CodePage) : FCodePage(CodePage) {}

  // The name (UTF-8) folded; none when one of its characters is not in the
  // code page, so that no request can name it.
  std::optional<std::string> Key(std::string_view Utf8Name);
  // Every character outside ASCII met by Key so far, with what it lowers to
  // (most often itself).
  const std::map<std::string, std::string>& Lowered() const { return FLowered; }

 private:
  std::optional<std::string> LowerOne(const std::string& Character);

  unsigned FCodePage;
  std::map<std::string, std::optional<std::string>> FKnown;  // every character met
  std::map<std::string, std::string> FLowered;
};

}  // namespace foliant::pack::web
