#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/ReadOnlyFile.h"

namespace foliant {

// Opened without waiting: a FIFO or a device put where a file was expected
// (a served folder is live) would otherwise hold the opening thread until a
// writer comes. What the open handle shows is what counts: only a plain file
// is read.
std::unique_ptr<TReadOnlyFile> TReadOnlyFile::Open(const std::string& fileName, std::string* error) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const int flags = plain ? ::fcntl(fd, F_GETFL) : -1;
  // Non-blocking mode was wanted for the opening only; it is cleared here with the other flags
  // kept.
  if (!plain || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // The reason is taken before close, which may change errno.
    if (error) *error = plain ? std::strerror(errno) : "not a plain file";
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TReadOnlyFile>(new TReadOnlyFile(fd));
}

std::unique_ptr<TReadOnlyFile> TReadOnlyFile::OpenPath(const std::filesystem::path& path, std::string* error) {
  return Open(path.string(), error);
}

TReadOnlyFile::~TReadOnlyFile() { ::close(static_cast<int>(FHandle)); }

int64_t TReadOnlyFile::Size() const {
  struct stat st {};
  return ::fstat(static_cast<int>(FHandle), &st) == 0 ? st.st_size : 0;
}

size_t TReadOnlyFile::ReadAt(int64_t offset, void* buffer, size_t count) const {
  if (offset < 0) return 0;
  size_t done = 0;
  while (done < count) {
    // pread takes its own offset and leaves the file position alone, so reads through one object
    // do not disturb each other. It may return less than asked, hence the loop: in a 10-byte file,
    // 8 bytes wanted at 7 yield 3, then 0 ends it.
    const ssize_t n = ::pread(static_cast<int>(FHandle), static_cast<char*>(buffer) + done,
                              count - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // An error ends the loop like the end of the file, and the bytes read so far are still
    // returned.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

namespace {

TFileIdentity IdentityOf(const struct stat& st) {
  TFileIdentity identity;
  identity.Volume = static_cast<uint64_t>(st.st_dev);
  identity.FileId = static_cast<uint64_t>(st.st_ino);
  identity.Size = st.st_size;
  identity.WriteTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.ChangeTime = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return identity;
}

}  // namespace

std::optional<TFileIdentity> TReadOnlyFile::Identity() const {
  struct stat st {};
  if (::fstat(static_cast<int>(FHandle), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

std::optional<TFileIdentity> IdentityOfName(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityOf(st);
}

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace foliant
