/*
 * Sorts the program's arguments into a request for the window, with or without a folder, or no
 * request.
 */
#include "tools/pack/builder/WindowArgs.h"

namespace foliant::pack::builder {

std::optional<TWindowRequest> WindowRequest(const std::vector<std::string>& Args) {
  if (Args.empty()) return TWindowRequest{};
  if (Args[0] != "--window" || Args.size() > 2) return std::nullopt;
  TWindowRequest request;
  if (Args.size() == 2) request.Folder = Args[1];
  return request;
}

}  // namespace foliant::pack::builder
