#pragma once
// An author's book folder served as foliant-pack build would pack it: the
// server's book source on the tool's side, since only the tool knows how a
// folder becomes a book.

#include <filesystem>
#include <memory>

#include "webserve/BookSource.h"

namespace foliant::pack::serve {

// Its files as build lists them (names in the code page, the same
// refusals), listed once now. Each item is its file, opened when asked for.
std::unique_ptr<webserve::TBookSource> OpenBookFolder(const std::filesystem::path& Dir, unsigned CodePage);

}  // namespace foliant::pack::serve
