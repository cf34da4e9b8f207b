#pragma once
// A file opened for reading with reading, writing, renaming and deleting left
// open to others, so that the running player never locks its own executable
// or a book on disk, and a book being served can be rebuilt in its place.
// Only a plain file opens: never a FIFO, a device or a directory, and the
// opening never waits for one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace foliant {

// What tells one state of a file from another without reading it: the
// volume and the file's number on it, its size, its last write time and the
// time its entry last changed (nanoseconds since 1970-01-01 UTC). A write, a
// truncation or a file put in its place changes at least one of them. The
// change time is the one a program cannot set back: a file given another's
// write time, or a new file given a freed file's number, still differs in it.
struct TFileIdentity {
  uint64_t Volume = 0;
  uint64_t FileId = 0;
  int64_t Size = 0;
  int64_t WriteTime = 0;
  int64_t ChangeTime = 0;
  bool operator==(const TFileIdentity&) const = default;
};

class TReadOnlyFile {
 public:
  // Opens once, no retries. Null when the file cannot be opened; the
  // system's reason goes to *error when given.
  static std::unique_ptr<TReadOnlyFile> Open(const std::string& fileName,
                                             std::string* error = nullptr);
  // The same for a path of any characters (the building tool's files).
  static std::unique_ptr<TReadOnlyFile> OpenPath(const std::filesystem::path& path,
                                                 std::string* error = nullptr);
  ~TReadOnlyFile();
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  int64_t Size() const;
  // Reads up to count bytes at offset; fewer at the end of the file.
  size_t ReadAt(int64_t offset, void* buffer, size_t count) const;
  // Read from the open handle, so it describes the file that is read, not
  // whatever the name points to by now. None when the system cannot tell.
  std::optional<TFileIdentity> Identity() const;

 private:
  explicit TReadOnlyFile(intptr_t handle) : FHandle(handle) {}
#ifdef _WIN32
  static std::unique_ptr<TReadOnlyFile> OpenWith(const std::filesystem::path& path, std::string* error,
                                                 const char* narrow);
#endif
  intptr_t FHandle;
};

// A plain file of that name exists (a directory, a FIFO or a device does not
// count).
bool FileExists(const std::string& fileName);
// The same for a path of any characters.
bool FileExistsAt(const std::filesystem::path& path);

// The identity of the plain file the name points to now, as Identity tells
// it for an open file; none when there is no such file or the system cannot
// tell. Where the system can, without opening the file (one stat).
std::optional<TFileIdentity> IdentityOfName(const std::filesystem::path& path);

// Another process may hold a file exclusively for a moment (right after
// writing it, say): tries every 100 ms until 5 s have passed since the first
// attempt. The clock and the pause are parameters so that tests can drive it.
template <class OpenFn, class NowFn, class SleepFn>
auto OpenWithRetry(OpenFn open, NowFn now, SleepFn sleep) -> decltype(open()) {
  using namespace std::chrono_literals;
  const auto start = now();
  for (;;) {
    auto file = open();
    if (file || now() - start >= 5s) return file;
    sleep(100ms);
  }
}

std::unique_ptr<TReadOnlyFile> OpenReadOnlyWithRetry(const std::string& fileName);
std::unique_ptr<TReadOnlyFile> OpenReadOnlyPathWithRetry(const std::filesystem::path& path);

}  // namespace foliant
