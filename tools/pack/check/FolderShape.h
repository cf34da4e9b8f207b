#pragma once
// The shape of what the author gave: a book needs its movie, book.swf, at
// the top of the folder; the most common mistake is the folder around the
// book's folder.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/pack/check/BookCheck.h"
#include "tools/pack/check/SwfStrings.h"

namespace foliant::pack::check {

// A warning when the folder holds nothing but one folder (files the
// system leaves behind, such as desktop.ini, aside), and that folder holds
// book.swf (any letter case).
std::optional<TCheckFinding> NestedFolder(const std::filesystem::path& folder);

// An error when there is no movie (none: the book has no book.swf) or the
// bytes are no movie; a warning when the movie cannot be read to its end,
// so that the names it asks for go unchecked. The movie's strings are left
// in strings.
std::vector<TCheckFinding> CheckMovie(const std::optional<std::string>& movie, TMovieStrings& strings);

}  // namespace foliant::pack::check
