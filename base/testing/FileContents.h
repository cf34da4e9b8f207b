#pragma once
// Whole files read and written in one call, and scratch files, for tests.

#include <filesystem>
#include <map>
#include <string>

namespace foliant::testing {

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with these bytes.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
// Every file below dir, by its path relative to dir with "/" separators,
// with its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir);

// A file in a fresh temporary directory, removed with the object.
class TTempFile {
 public:
  explicit TTempFile(const std::string& bytes, const std::string& name = "book.exe");
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  std::string Path() const { return FPath.string(); }
  const std::filesystem::path& FsPath() const { return FPath; }

 private:
  std::filesystem::path FDir;
  std::filesystem::path FPath;
};

}  // namespace foliant::testing
