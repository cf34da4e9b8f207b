#include "app/BookInstance.h"

#include <cstdint>

namespace foliant::app {

namespace {

constexpr uint32_t kMagic = 0x4B4F4F42;  // "BOOK"

// What the named memory holds.
struct TPublished {
  uint32_t Magic;
  uint32_t Process;
  uint64_t Window;
};

std::wstring MappingName(const std::string& KeyDigest) {
  // The user's own session: another user's book is another reader's.
  return L"Local\\Foliant.Book." + std::wstring(KeyDigest.begin(), KeyDigest.end());
}

}  // namespace

UINT OpenPageMessage() {
  static const UINT message = RegisterWindowMessageW(L"Foliant.OpenPage");
  return message;
}

TBookInstance::TBookInstance(const std::string& KeyDigest, HWND Window) {
  FMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TPublished),
                                MappingName(KeyDigest).c_str());
  if (!FMapping) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(FMapping);
    FMapping = nullptr;
    return;
  }
  if (void* view = MapViewOfFile(FMapping, FILE_MAP_WRITE, 0, 0, sizeof(TPublished))) {
    *static_cast<TPublished*>(view) =
        TPublished{kMagic, GetCurrentProcessId(), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Window))};
    UnmapViewOfFile(view);
  }
}

TBookInstance::~TBookInstance() {
  if (FMapping) CloseHandle(FMapping);
}

bool AskRunningBook(const std::string& KeyDigest) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, MappingName(KeyDigest).c_str());
  if (!mapping) return false;
  TPublished published{};
  if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(TPublished))) {
    published = *static_cast<const TPublished*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  // The window must still be the running book's own: a window handle
  // outlives nothing, and may have been given to another program's window.
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(published.Window));
  DWORD owner = 0;
  if (published.Magic != kMagic || !IsWindow(window) || !GetWindowThreadProcessId(window, &owner) ||
      owner != published.Process || owner == GetCurrentProcessId())
    return false;
  AllowSetForegroundWindow(owner);
  return PostMessageW(window, OpenPageMessage(), 0, 0) != FALSE;
}

}  // namespace foliant::app
