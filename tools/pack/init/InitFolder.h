#pragma once
// init: a commented ExeConfig.xml for a new book folder, with every field the
// player reads, its default and its meaning.

#include <filesystem>
#include <string>
#include <string_view>

namespace foliant::pack {

// The template (tools/pack/init/ExeConfig.xml) with the caption given
// (UTF-8), escaped as XML text.
std::string InitialConfig(std::string_view captionUtf8);

// Writes FOLDER/ExeConfig.xml captioned with the folder's name, making the
// folder when it is missing; returns the file written. Refuses (EPackError),
// writing nothing, when the folder already holds an ExeConfig.xml in any
// letter case, or anything has the file's name.
std::filesystem::path InitFolder(const std::filesystem::path& folder);

}  // namespace foliant::pack
