/*
 * Tells a file's identity from one stat of its name, without opening it.
 */
#include <sys/stat.h>

#include "tools/pack/serve/BookIdentity.h"

namespace foliant::pack::serve {

// One stat, no descriptor: the fields TReadOnlyFile::Identity reads with fstat.
std::optional<payload::TFileIdentity> IdentityOfName(const std::filesystem::path& Path) {
  struct stat st {};
  // stat follows symbolic links, so the target counts; a directory or a FIFO gives none.
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  payload::TFileIdentity identity;
  identity.Volume = static_cast<uint64_t>(st.st_dev);
  identity.FileId = static_cast<uint64_t>(st.st_ino);
  identity.Size = st.st_size;
  // Nanoseconds in one number: 5 s and 7 ns give 5000000007. The cast widens before the
  // multiplication.
  identity.WriteTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return identity;
}

}  // namespace foliant::pack::serve
