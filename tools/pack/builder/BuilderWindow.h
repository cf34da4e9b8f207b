#pragma once
// The builder window as the Windows tool runs it, until it is closed.

#include <filesystem>
#include <optional>

namespace foliant::pack::builder {

// Opens the window (on Folder when given; ToolDir: where our players ship)
// and returns the program's exit code once it is closed. A console made for
// this program alone is let go first: the window is all the author sees.
int RunBuilderWindow(const std::optional<std::filesystem::path>& Folder, const std::filesystem::path& ToolDir);

}  // namespace foliant::pack::builder
