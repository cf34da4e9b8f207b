#include <windows.h>

#include <algorithm>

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

}  // namespace foliant::pack
