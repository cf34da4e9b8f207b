/*
 * Splits the directory text into lines and the lines into name and index, and looks up one name's
 * index. The results are views into the caller's text, which must outlive them.
 */
#include "payload/ItemDirectory.h"

#include "base/IntegerText.h"

namespace foliant::payload {

namespace {

// Calls visit(line) for each line until it returns true.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (visit(text.substr(start, end - start))) return;
    start = end;
    // CR is skipped before LF, so CR LF counts as one line end, while LF CR counts as two with an
    // empty line between.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
}

std::optional<TDirectoryEntry> AsEntry(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TDirectoryEntry{line.substr(0, eq), line.substr(eq + 1)};
}

}  // namespace

std::vector<TDirectoryEntry> ParseDirectory(std::string_view text) {
  std::vector<TDirectoryEntry> entries;
  ForEachLine(text, [&](std::string_view line) {
    if (auto entry = AsEntry(line)) entries.push_back(*entry);
    return false;
  });
  return entries;
}

std::optional<std::string_view> FindIndexText(std::string_view text, std::string_view name,
                                              const TSameTextFn& same) {
  std::optional<std::string_view> found;
  ForEachLine(text, [&](std::string_view line) {
    auto entry = AsEntry(line);
    // The first matching name ends the search even if its index text is invalid. With "a=x" before
    // "a=3" the result for "a" is 0.
    if (entry && same(entry->Name, name)) found = entry->IndexText;
    return found.has_value();
  });
  return found;
}

int32_t LookupItemIndex(std::string_view text, std::string_view name, const TSameTextFn& same) {
  const auto indexText = FindIndexText(text, name, same);
  return indexText ? IntegerTextOr(*indexText, 0) : 0;
}

}  // namespace foliant::payload
