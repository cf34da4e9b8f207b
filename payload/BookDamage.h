#pragma once
// What a reader or an author is told of a book whose payload the reader
// refuses: what is wrong and what to do, in plain words, with the reader's
// own message after for whoever looks into it.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace foliant::payload {

// bookName as it should be shown (a path, or the book's file name).
std::string DamagedBookText(const std::string& bookName, const std::exception& refusal);

// Why the book in Book cannot be read, as DamagedBookText says it; none when
// it reads, or when it is a program with nothing after its own bytes (a
// player without a book), or when it cannot be opened at all.
std::optional<std::string> BookDamage(const std::filesystem::path& Book, const std::string& bookName);

}  // namespace foliant::payload
