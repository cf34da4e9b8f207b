#pragma once
// extract: a book's items written as files below a folder.

#include <filesystem>

namespace foliant::pack {

// Writes every named item below dir; returns how many. Every name is
// checked before the first file is written: on its own, against the other
// names (folded as the player compares them), against the lengths the
// system takes and against what is on disk. A refusal leaves dir as it was.
// The checks cost the length of the names, whatever their shape.
int ExtractItems(const std::filesystem::path& book, const std::filesystem::path& dir, unsigned codePage);

}  // namespace foliant::pack
