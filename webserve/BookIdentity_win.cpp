#include "webserve/BookIdentity.h"

namespace foliant::webserve {

const bool kHoldBookOpen = false;

// The volume's serial number and the file's index come from an open handle,
// which then serves the request.
std::optional<TNamedBook> LookAtName(const std::filesystem::path& Path) {
  std::shared_ptr<const TReadOnlyFile> file = TReadOnlyFile::OpenPath(Path);
  if (!file) return std::nullopt;
  const std::optional<TFileIdentity> identity = file->Identity();
  if (!identity) return std::nullopt;
  return TNamedBook{*identity, std::move(file)};
}

}  // namespace foliant::webserve
