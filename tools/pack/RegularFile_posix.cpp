#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/pack/RegularFile.h"

namespace foliant::pack {

std::optional<std::string> IrregularFileReason(const std::filesystem::path& path) {
  // Opened without waiting: a FIFO opens at once, and fstat tells what the
  // name leads to, links followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (known && !S_ISREG(st.st_mode)) return std::string("is not a regular file");
  return std::nullopt;
}

}  // namespace foliant::pack
