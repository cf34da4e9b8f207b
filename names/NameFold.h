#pragma once
// A book's names folded as the player compares them, for readers that have
// neither the book's code page nor its letter-case rule: the web edition's
// table is keyed by the names in UTF-8, each character lowered as
// LetterCaseKey lowers it in the book's code page, and carries a map of
// every character that folds like a character of the book's names (the
// names' own and their partners in the code page) to what it folds to. The
// service worker folds a request by that map and by ASCII's lower case, and
// a character in neither can be part of no name.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace foliant::names {

class TNameFold {
 public:
  explicit TNameFold(unsigned CodePage) : FCodePage(CodePage) {}

  // The name (UTF-8) folded; none when one of its characters is not in the
  // code page, so that no request can name it.
  std::optional<std::string> Key(std::string_view Utf8Name);
  // Every character outside ASCII that folds like a character of the names
  // met by Key so far, with what it folds to.
  std::map<std::string, std::string> FoldMap();

 private:
  std::optional<std::string> LowerOne(const std::string& Character);

  unsigned FCodePage;
  std::map<std::string, std::optional<std::string>> FKnown;  // every character met or tried
  std::set<std::string> FMet;                               // the names' own, outside ASCII
  std::set<char> FAsciiLetters;                             // the names' ASCII letters, lowered
};

}  // namespace foliant::names
