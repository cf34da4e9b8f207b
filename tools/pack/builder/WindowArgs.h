#pragma once
// When foliant-pack opens its builder window rather than running a command:
// started with no arguments (double-clicked in Explorer), or with
// --window [FOLDER]. Only the Windows tool has the window.

#include <optional>
#include <string>
#include <vector>

namespace foliant::pack::builder {

struct TWindowRequest {
  std::optional<std::string> Folder;  // UTF-8, to open at once
};

// The request args (without the program's name) make; nothing when they
// name a command, a dropped folder or anything else.
std::optional<TWindowRequest> WindowRequest(const std::vector<std::string>& Args);

}  // namespace foliant::pack::builder
