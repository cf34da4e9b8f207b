#include "tools/pack/serve/BookIdentity.h"

namespace foliant::pack::serve {

// The volume's serial number and the file's index come from an open handle.
std::optional<payload::TFileIdentity> IdentityOfName(const std::filesystem::path& Path) {
  const std::unique_ptr<payload::TReadOnlyFile> file = payload::TReadOnlyFile::OpenPath(Path);
  return file ? file->Identity() : std::nullopt;
}

}  // namespace foliant::pack::serve
