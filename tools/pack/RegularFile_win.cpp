#include <system_error>

#include "tools/pack/RegularFile.h"

namespace foliant::pack {

// Windows has no FIFO in its folders; a folder or a device is told by its
// type, which is read without opening it.
std::optional<std::string> IrregularFileReason(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (status.type() != std::filesystem::file_type::regular) return std::string("is not a regular file");
  return std::nullopt;
}

}  // namespace foliant::pack
