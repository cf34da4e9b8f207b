#pragma once
// The version texts a book carries, which Explorer shows for it: the book
// names itself (its caption and file name), not the player it is made from.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/resources/VersionInfo.h"

namespace foliant::pack {

struct TBuildOptions;

// What the book's own folder says of it: ExeConfig.xml's caption and
// version, as written (UTF-8); none where the file or the element is missing.
struct TBookConfigTexts {
  std::optional<std::string> Caption, Version;
};
// Raises EPackError, naming the file, for a document nested too deep to be
// read.
TBookConfigTexts ReadBookConfigTexts(const std::filesystem::path& folder);

// FileDescription and ProductName are the caption (else the book's file
// name without its extension) unless --description says; OriginalFilename
// and InternalName the book's file name; the version is --version, else
// ExeVersion, else 1.0.0.0; a Comments text says what plays it. Raises
// EPackError when a version is not four numbers below 65536.
resources::TVersionInfo BookVersionTexts(const TBuildOptions& options, const TBookConfigTexts& config);

}  // namespace foliant::pack
