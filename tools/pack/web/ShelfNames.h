#pragma once
// The folder a book gets on a shelf, from its file name: lower-case ASCII
// letters and digits joined by "-", so that the address is the same on
// every host and in every letter case a host folds to.

#include <set>
#include <string>
#include <string_view>

namespace foliant::pack::web {

// How long a folder's name may grow before "-2", "-3"... is added.
constexpr size_t kLongestShelfName = 48;

// "My Book (2nd).exe" -> "my-book-2nd": the file's name without its last
// extension (a folder's name whole), each run of other characters than
// ASCII letters and digits one "-", none at either end; "book" when nothing
// is left. The accented Latin letters (U+00C0 to U+017F) are written as
// their base letters, so "Über alles" is "uber-alles", "Œuvres" "oeuvres".
std::string ShelfNameStem(std::string_view fileNameUtf8, bool isFolder);

// The text in lower-case ASCII where it has a letter for it: A-Z lowered,
// the accented Latin letters as ShelfNameStem writes them ("Über" "uber"),
// every other character as it is. The shelf's order and its search go by
// it, so that "Über" stands among the u's.
std::string FoldedToAscii(std::string_view textUtf8);

// Whether a folder of that name would stand where the shelf keeps its own
// files, or is a name Windows cannot give a folder.
bool ReservedShelfName(std::string_view name);

// stem itself when it is neither reserved nor taken (names as lower case),
// else stem-2, stem-3..., the first that is neither.
std::string UniqueShelfName(const std::string& stem, const std::set<std::string>& taken);

}  // namespace foliant::pack::web
