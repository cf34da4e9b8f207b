/*
 * Checks IrregularFileReason first and opens the path second, turning either failure into an
 * EPackError; a path the check cannot examine passes it, and OpenPath then supplies the reason.
 */
#include "tools/pack/RegularFile.h"

#include "base/ReadOnlyFile.h"
#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"

namespace foliant::pack {

std::unique_ptr<TReadOnlyFile> OpenRegularFile(const std::filesystem::path& path, const std::string& what) {
  const std::string named = (what.empty() ? "" : what + " ") + Utf8FromPath(path);
  if (const auto reason = IrregularFileReason(path)) throw EPackError(named + " " + *reason);
  std::string reason;
  auto file = TReadOnlyFile::OpenPath(path, &reason);
  if (!file) throw EPackError("cannot read " + named + ": " + reason);
  return file;
}

}  // namespace foliant::pack
