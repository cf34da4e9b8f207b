#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Utf8Path.h"
#include "tools/pack/FileStreams.h"

namespace foliant::pack {

intptr_t TFileWriteStream::CreateHandle(const std::filesystem::path& path) {
  // CREATE_NEW fails on any name that exists; a link there is not followed.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) return reinterpret_cast<intptr_t>(h);
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return kNoHandle;
  throw Exception("cannot create " + Utf8FromPath(path) + " (system error " + std::to_string(code) + ")");
}

size_t TFileWriteStream::WriteHandle(intptr_t handle, const void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle), static_cast<const char*>(buffer) + done, want, &wrote,
                   nullptr) ||
        wrote == 0)
      break;
    done += wrote;
  }
  return done;
}

bool TFileWriteStream::RewriteHandle(intptr_t handle, int64_t offset, const void* buffer, size_t count) {
  const auto h = reinterpret_cast<HANDLE>(handle);
  size_t done = 0;
  while (done < count) {
    // On a handle opened for synchronous writes the offset comes in an
    // OVERLAPPED, and the file position moves after the bytes written.
    OVERLAPPED at{};
    const auto from = static_cast<uint64_t>(offset) + done;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD wrote = 0;
    if (!WriteFile(h, static_cast<const char*>(buffer) + done, static_cast<DWORD>(count - done), &wrote, &at) ||
        wrote == 0)
      return false;
    done += wrote;
  }
  LARGE_INTEGER none{};
  return SetFilePointerEx(h, none, nullptr, FILE_END) != 0;
}

bool TFileWriteStream::CloseHandle(intptr_t handle) { return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0; }

namespace {

[[noreturn]] void FailToReplace(const std::filesystem::path& to, DWORD code) {
  throw Exception("cannot replace " + Utf8FromPath(to) + " (system error " + std::to_string(code) + ")");
}

// FILE_RENAME_INFO as Windows 10 extends it (FileRenameInfoEx): flags where
// the older one has a single byte.
struct TRenameInfoEx {
  DWORD Flags;
  HANDLE RootDirectory;
  DWORD FileNameLength;
  WCHAR FileName[1];
};
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;

// The name taken as a POSIX system takes it: handles open on the old file
// stay valid. False where the system (before Windows 10) or the volume
// lacks it.
bool RenameWithPosixSemantics(const std::filesystem::path& from, const std::filesystem::path& to) {
  const HANDLE h = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const std::wstring name = std::filesystem::absolute(to).wstring();
  std::vector<char> buffer(sizeof(TRenameInfoEx) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<TRenameInfoEx*>(buffer.data());
  info->Flags = kReplaceIfExists | kPosixSemantics;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  const bool renamed = SetFileInformationByHandle(h, kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size())) != 0;
  ::CloseHandle(h);
  return renamed;
}

}  // namespace

// A rename over a file another program holds open (a book being served) is
// refused without POSIX semantics, even where its handles share deletion.
// Without them the old file is moved aside, which such handles allow, the
// new one takes its name, and the old one is deleted: it goes when its last
// reader closes it.
void TReplacingFile::RenameOnto(const std::filesystem::path& From, const std::filesystem::path& To) {
  if (MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING)) return;
  const DWORD code = GetLastError();
  if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) FailToReplace(To, code);
  if (RenameWithPosixSemantics(From, To)) return;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(std::random_device()()));
  // As short as the temporary name, whatever the target's name.
  const std::filesystem::path aside = To.parent_path() / (".replaced-" + std::string(suffix));
  if (!MoveFileExW(To.c_str(), aside.c_str(), 0)) FailToReplace(To, code);
  if (!MoveFileExW(From.c_str(), To.c_str(), 0)) {
    const DWORD failed = GetLastError();
    MoveFileExW(aside.c_str(), To.c_str(), 0);  // the old file back where it was
    FailToReplace(To, failed);
  }
  DeleteFileW(aside.c_str());
}

}  // namespace foliant::pack
