#pragma once
// Item 0 of every payload is a directory that names the other items: one
// "name=index" a line, in the ANSI code page. Lines end with CR LF, CR or LF;
// a NUL ends the text. The name is everything before the first "=", the index
// everything after it; nothing is trimmed. A line without "=" is no entry.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace foliant::payload {

struct TDirectoryEntry {
  std::string_view Name;
  std::string_view IndexText;
};

using TSameTextFn = std::function<bool(std::string_view, std::string_view)>;

// Every entry, in the order of the text.
std::vector<TDirectoryEntry> ParseDirectory(std::string_view text);

// The index text of the first entry whose name matches `name` (letter case
// ignored by `same`), or nothing when no line names it.
std::optional<std::string_view> FindIndexText(std::string_view text, std::string_view name,
                                              const TSameTextFn& same);

// The item index for a name: 0 (which names nothing) when there is no such
// entry or its index text is empty or invalid.
int32_t LookupItemIndex(std::string_view text, std::string_view name, const TSameTextFn& same);

}  // namespace foliant::payload
