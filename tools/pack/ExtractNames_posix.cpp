/*
 * Implements IsLink with lstat, which does not follow links; failure gives false.
 */
#include <sys/stat.h>

#include "tools/pack/ExtractNames.h"

namespace foliant::pack {

bool IsLink(const std::filesystem::path& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace foliant::pack
