/*
 * Passes whole files through binary streams, so no line ending is translated, and builds the
 * directory snapshot and the scratch file on those two calls.
 */
#include "base/testing/FileContents.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace foliant::testing {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // Directories get no entry of their own, so an empty one leaves no trace; a missing dir throws.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).generic_string()] = ReadWholeFile(entry.path());
  return files;
}

TTempFile::TTempFile(const std::string& bytes, const std::string& name) {
  // Tells apart objects of one process, as the random number does processes: the third object's
  // directory ends in "-2".
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  FDir = std::filesystem::temp_directory_path() /
         ("foliant-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(FDir);
  FPath = FDir / name;
  WriteWholeFile(FPath, bytes);
}

TTempFile::~TTempFile() {
  // With an error code to fill, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(FDir, ignored);
}

}  // namespace foliant::testing
