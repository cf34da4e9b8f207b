#pragma once
// How two names of a book's directory are the same name: by the letter-case
// key of the book's code page (LetterCaseKey: each character lowered by
// Unicode's letter pairs), and by their exact bytes where the code page reads
// no text in them. Every reader of a book compares names so, the player
// included, whatever locale the machine is set to.

#include <string>
#include <string_view>

namespace foliant::names {

// Two kinds of key that are never equal: a letter-case key, or the bytes of
// a name that is no text in the code page.
std::string ItemKey(std::string_view Name, unsigned CodePage);

bool SameItemName(std::string_view A, std::string_view B, unsigned CodePage);

}  // namespace foliant::names
