/*
 * Does the file calls of the two output classes on POSIX, with a file descriptor carried in the
 * intptr_t handle. The write loops go on after short or interrupted calls and report real failures
 * by their result, which the portable code turns into its failed state; creating and renaming
 * raise instead.
 */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "base/Errors.h"
#include "base/Utf8Path.h"
#include "tools/pack/FileStreams.h"

namespace foliant::pack {

intptr_t TFileWriteStream::CreateHandle(const std::filesystem::path& path) {
  // O_EXCL with O_CREAT fails on any name that exists, a dangling link too.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0) return fd;
  if (errno == EEXIST) return kNoHandle;
  throw Exception("cannot create " + Utf8FromPath(path) + ": " + std::strerror(errno));
}

size_t TFileWriteStream::WriteHandle(intptr_t handle, const void* buffer, size_t count) {
  size_t done = 0;
  // write may take fewer bytes than asked: of 10 bytes it may take 6, and the next round sends the
  // last 4 from buffer + 6.
  while (done < count) {
    const ssize_t n = ::write(static_cast<int>(handle), static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A result below count tells the caller of the failure.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool TFileWriteStream::RewriteHandle(intptr_t handle, int64_t offset, const void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    // pwrite leaves the descriptor's own offset alone, so the next plain write still lands at the
    // end of the file.
    const ssize_t n = ::pwrite(static_cast<int>(handle), static_cast<const char*>(buffer) + done, count - done,
                               static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TFileWriteStream::CloseHandle(intptr_t handle) { return ::close(static_cast<int>(handle)) == 0; }

// A rename never minds who holds the old file open.
void TReplacingFile::RenameOnto(const std::filesystem::path& From, const std::filesystem::path& To) {
  std::filesystem::rename(From, To);
}

}  // namespace foliant::pack
