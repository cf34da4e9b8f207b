/*
 * Cuts and joins paths as plain text, without looking at the disk: C:\Books\reader.exe leaves
 * C:\Books\, to which GetAppDirFile appends the name.
 */
#include "base/AppPath.h"

namespace foliant {

std::string AddPathDelimiter(const std::string& Path) {
  if (Path.empty() || Path.back() == '\\') return Path;
  return Path + '\\';
}

std::string ExtractFilePath(const std::string& FileName) {
  const size_t last = FileName.find_last_of("\\:");
  return last == std::string::npos ? std::string() : FileName.substr(0, last + 1);
}

std::string GetAppDirFile(const std::string& Name) {
  return AddPathDelimiter(ExtractFilePath(GetAppFileName())) + Name;
}

}  // namespace foliant
