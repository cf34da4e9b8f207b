/*
 * Creates output files under names that nothing holds yet and puts finished ones in their target's
 * place. The stream keeps its own position and size around the platform's handle calls, and one
 * failed write marks it failed for good, so that closing it raises even if the caller ignored the
 * short count. A replacing file owns such a stream under a hidden name beside the target; its
 * commit closes, adds permissions and renames, in that order, and its destructor removes the
 * hidden file if the commit did not get to its end.
 */
#include "tools/pack/FileStreams.h"

#include <random>

#include "base/Errors.h"
#include "base/Utf8Path.h"

namespace foliant::pack {

namespace fs = std::filesystem;

TFileWriteStream::TFileWriteStream(const fs::path& path) : FHandle(CreateHandle(path)) {
  if (FHandle == kNoHandle) throw Exception("cannot create " + Utf8FromPath(path) + ": the name is taken");
}

std::unique_ptr<TFileWriteStream> TFileWriteStream::CreateNew(const fs::path& path) {
  const intptr_t handle = CreateHandle(path);
  if (handle == kNoHandle) return nullptr;
  return std::unique_ptr<TFileWriteStream>(new TFileWriteStream(TCreated{}, handle));
}

TFileWriteStream::~TFileWriteStream() {
  if (FHandle != kNoHandle) CloseHandle(FHandle);
}

size_t TFileWriteStream::Write(const void* buffer, size_t count) {
  if (FFailed || FHandle == kNoHandle) return 0;
  if (WriteHandle(FHandle, buffer, count) != count) {
    // Part of the bytes may be in the file by now, so FPosition can no longer be trusted to match
    // it. The flag is not cleared again: later writes return 0 and Close raises.
    FFailed = true;
    return 0;
  }
  FPosition += static_cast<int64_t>(count);
  FSize = std::max(FSize, FPosition);
  return count;
}

int64_t TFileWriteStream::Seek(int64_t offset, SeekOrigin origin) {
  // Only questions are answered: an offset of 0 from the current position or the end. Even offset
  // 0 from Begin raises.
  if (offset == 0 && origin != SeekOrigin::Begin) return origin == SeekOrigin::End ? FSize : FPosition;
  throw Exception("the output is written front to back");
}

void TFileWriteStream::SetSize(int64_t) { throw Exception("the output is written front to back"); }

void TFileWriteStream::Rewrite(int64_t offset, const void* buffer, size_t count) {
  // With FSize 10, offset 8 takes 2 bytes but not 3: a rewrite cannot make the file longer.
  if (offset < 0 || offset + static_cast<int64_t>(count) > FSize)
    throw Exception("only bytes already written can be written again");
  if (FFailed || FHandle == kNoHandle || !RewriteHandle(FHandle, offset, buffer, count)) {
    FFailed = true;
    throw EWriteError();
  }
}

void TFileWriteStream::Close() {
  if (FHandle == kNoHandle) return;
  const bool closed = CloseHandle(FHandle);
  // Forgotten before the raise below, so that the destructor does not close the handle a second
  // time.
  FHandle = kNoHandle;
  if (!closed || FFailed) throw EWriteError();
}

TReplacingFile::TReplacingFile(fs::path target) : FTarget(std::move(target)) {
  // A name of our own beside the target; one that is taken (by a link
  // planted there, say) is passed over, never opened.
  std::random_device random;
  // Null from CreateNew means a taken name and leads to another random one; any other failure
  // raises out of the loop at once.
  for (int attempt = 0; attempt < 100 && !FStream; ++attempt) {
    // sizeof counts the closing zero: 10 - 1 + 8 = 17.
    static_assert(sizeof ".partial-" - 1 + 8 == kPartialNameSize);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    FPartial = FTarget.parent_path() / (".partial-" + std::string(suffix));
    FStream = TFileWriteStream::CreateNew(FPartial);
  }
  if (!FStream) throw Exception("cannot create a new file beside " + Utf8FromPath(FTarget));
}

TReplacingFile::~TReplacingFile() {
  if (FCommitted) return;
  // Closed before the removal, as Windows does not delete a file that is open without sharing.
  FStream.reset();
  std::error_code ignored;
  fs::remove(FPartial, ignored);
}

void TReplacingFile::Commit(fs::perms add) {
  // Close raises if any write was lost, and the target is then still untouched. Permissions come
  // before the rename, so the target does not appear without them.
  FStream->Close();
  if (add != fs::perms::none) fs::permissions(FPartial, add, fs::perm_options::add);
  RenameOnto(FPartial, FTarget);
  FCommitted = true;
}

}  // namespace foliant::pack
