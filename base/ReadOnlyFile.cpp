/*
 * Runs OpenWithRetry with the real clock and a real sleep. The calling thread is held for about 5
 * s when a file cannot be opened, even a missing one, and then gets null.
 */
#include "base/ReadOnlyFile.h"

#include <thread>

namespace foliant {

std::unique_ptr<TReadOnlyFile> OpenReadOnlyWithRetry(const std::string& fileName) {
  return OpenWithRetry([&] { return TReadOnlyFile::Open(fileName); },
                       [] { return std::chrono::steady_clock::now(); },
                       [](auto pause) { std::this_thread::sleep_for(pause); });
}

std::unique_ptr<TReadOnlyFile> OpenReadOnlyPathWithRetry(const std::filesystem::path& path) {
  return OpenWithRetry([&] { return TReadOnlyFile::OpenPath(path); },
                       [] { return std::chrono::steady_clock::now(); },
                       [](auto pause) { std::this_thread::sleep_for(pause); });
}

bool FileExistsAt(const std::filesystem::path& path) {
  // With an error_code, status reports failure without throwing.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::is_regular_file(status);
}

}  // namespace foliant
