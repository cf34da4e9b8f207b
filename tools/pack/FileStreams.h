#pragma once
// File output for the building tool. A file is only ever created, never
// opened where it already exists: whatever lies at a name (a link, a FIFO, a
// file hard-linked elsewhere) is neither followed nor written through.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/Stream.h"

namespace foliant::pack {

// Writes a new file from the start; reading is not supported.
class TFileWriteStream : public TStream {
 public:
  // Creates the file; raises when anything already has its name.
  explicit TFileWriteStream(const std::filesystem::path& path);
  ~TFileWriteStream() override;
  TFileWriteStream(const TFileWriteStream&) = delete;
  TFileWriteStream& operator=(const TFileWriteStream&) = delete;

  // Null when the name is taken; raises for any other failure.
  static std::unique_ptr<TFileWriteStream> CreateNew(const std::filesystem::path& path);

  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() const override { return FSize; }
  void SetSize(int64_t) override;
  // Writes count bytes over bytes already written at offset (a header field
  // known only once the whole file is written); later writes still go to
  // the end. Raises when the bytes could not be written.
  void Rewrite(int64_t offset, const void* buffer, size_t count);
  // Flushes and closes; raises when the bytes could not all be written.
  void Close();

 private:
  struct TCreated {};
  TFileWriteStream(TCreated, intptr_t handle) : FHandle(handle) {}
  // The platform's part: the handle of a newly created file, kNoHandle when
  // the name is taken; raises for any other failure.
  static intptr_t CreateHandle(const std::filesystem::path& path);
  static size_t WriteHandle(intptr_t handle, const void* buffer, size_t count);
  // Writes at offset; the handle's position stays at the file's end.
  static bool RewriteHandle(intptr_t handle, int64_t offset, const void* buffer, size_t count);
  static bool CloseHandle(intptr_t handle);
  static constexpr intptr_t kNoHandle = -1;

  intptr_t FHandle = kNoHandle;
  bool FFailed = false;
  int64_t FPosition = 0;
  int64_t FSize = 0;
};

// A file written under a fresh name beside its target and put in the
// target's place only when it is complete: a failure leaves nothing
// half-written, and what lay at the target before is replaced, never
// written through. The fresh name is a hidden one of kPartialNameSize
// bytes, whatever the length of the target's: a name the system takes is
// never made too long by it.
inline constexpr size_t kPartialNameSize = 17;  // ".partial-" and 8 hex digits
class TReplacingFile {
 public:
  explicit TReplacingFile(std::filesystem::path target);
  // Removes the unfinished file unless it was committed.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  TFileWriteStream& Stream() { return *FStream; }
  const std::filesystem::path& PartialPath() const { return FPartial; }
  // Closes the file, adds the permissions and renames it onto the target.
  // A target another program holds open for reading (a book being served)
  // is replaced all the same: that program goes on reading the old file.
  void Commit(std::filesystem::perms add = std::filesystem::perms::none);

 private:
  // The platform's part: From renamed onto To; raises when it cannot be.
  static void RenameOnto(const std::filesystem::path& From, const std::filesystem::path& To);

  std::filesystem::path FTarget;
  std::filesystem::path FPartial;
  std::unique_ptr<TFileWriteStream> FStream;
  bool FCommitted = false;
};

}  // namespace foliant::pack
