#include <sys/stat.h>

#include "webserve/BookIdentity.h"

namespace foliant::webserve {

const bool kHoldBookOpen = true;

// One stat, no descriptor: the fields TReadOnlyFile::Identity reads with fstat.
std::optional<TNamedBook> LookAtName(const std::filesystem::path& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  TNamedBook named;
  named.Identity.Volume = static_cast<uint64_t>(st.st_dev);
  named.Identity.FileId = static_cast<uint64_t>(st.st_ino);
  named.Identity.Size = st.st_size;
  named.Identity.WriteTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return named;
}

}  // namespace foliant::webserve
