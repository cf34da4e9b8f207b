#include "names/ItemKey.h"

#include <optional>

#include "base/CodePage.h"

namespace foliant::names {

std::string ItemKey(std::string_view Name, unsigned CodePage) {
  if (std::optional<std::string> key = LetterCaseKey(Name, CodePage)) return "k" + *key;
  return "b" + std::string(Name);
}

bool SameItemName(std::string_view A, std::string_view B, unsigned CodePage) {
  // Most names differ in length after folding too; bytes equal are equal.
  return A == B || ItemKey(A, CodePage) == ItemKey(B, CodePage);
}

}  // namespace foliant::names
