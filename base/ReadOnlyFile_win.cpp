#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/AnsiText.h"
#include "base/ReadOnlyFile.h"

namespace foliant {

namespace {
HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 code, 0, text, sizeof text, nullptr);
  std::string s(text, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// A name the system takes whatever its length: a full path of MAX_PATH
// characters or more goes in the "\\?\" form, which has no such limit
// (a book may lie in a deep folder). Shorter names and relative ones stay
// as they are.
std::wstring Unlimited(std::wstring name) {
  static constexpr std::wstring_view kLong = L"\\\\?\\";
  if (name.size() < MAX_PATH || name.starts_with(kLong)) return name;
  for (wchar_t& c : name)
    if (c == L'/') c = L'\\';
  if (name.size() > 2 && name[1] == L':' && name[2] == L'\\') return std::wstring(kLong) + name;
  if (name.starts_with(L"\\\\")) return std::wstring(kLong) + L"UNC\\" + name.substr(2);
  return name;
}

// Narrow names are in the ANSI code page; a long one goes to the system as
// its wide characters.
std::wstring WideName(const char* narrow) { return AnsiToWide(narrow); }
}  // namespace

std::unique_ptr<TReadOnlyFile> TReadOnlyFile::Open(const std::string& fileName, std::string* error) {
  return OpenWith(std::filesystem::path(), error, fileName.c_str());
}

std::unique_ptr<TReadOnlyFile> TReadOnlyFile::OpenPath(const std::filesystem::path& path, std::string* error) {
  return OpenWith(path, error, nullptr);
}

// Narrow names are in the ANSI code page and go to the system as they are,
// unless they are too long for it. Others may read, write, rename and delete
// the file while it is open: a rebuilt book takes the name of the one being
// served, which is moved aside (or, with POSIX semantics, renamed over), and
// the open handle goes on reading the bytes it opened.
std::unique_ptr<TReadOnlyFile> TReadOnlyFile::OpenWith(const std::filesystem::path& path, std::string* error,
                                                       const char* narrow) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = narrow && std::strlen(narrow) < MAX_PATH
                 ? CreateFileA(narrow, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                 : CreateFileW(Unlimited(narrow ? WideName(narrow) : path.wstring()).c_str(), GENERIC_READ, share,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = SystemMessage(GetLastError());
    return nullptr;
  }
  // A pipe or a device by a name that should be a file is not read.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    if (error) *error = "not a plain file";
    return nullptr;
  }
  return std::unique_ptr<TReadOnlyFile>(new TReadOnlyFile(reinterpret_cast<intptr_t>(h)));
}

TReadOnlyFile::~TReadOnlyFile() { CloseHandle(AsHandle(FHandle)); }

int64_t TReadOnlyFile::Size() const {
  LARGE_INTEGER size{};
  return GetFileSizeEx(AsHandle(FHandle), &size) ? size.QuadPart : 0;
}

size_t TReadOnlyFile::ReadAt(int64_t offset, void* buffer, size_t count) const {
  if (offset < 0) return 0;
  size_t done = 0;
  while (done < count) {
    OVERLAPPED at{};
    const uint64_t position = static_cast<uint64_t>(offset) + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(AsHandle(FHandle), static_cast<char*>(buffer) + done, want, &got, &at) || got == 0)
      break;
    done += got;
  }
  return done;
}

std::optional<TFileIdentity> TReadOnlyFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO times{};
  if (!GetFileInformationByHandle(AsHandle(FHandle), &info) ||
      !GetFileInformationByHandleEx(AsHandle(FHandle), FileBasicInfo, &times, sizeof times))
    return std::nullopt;
  // FILETIME counts 100 ns from 1601-01-01; 11644473600 s lie before 1970.
  const auto sinceUnixEpoch = [](int64_t ticks) { return (ticks - 116444736000000000LL) * 100; };
  TFileIdentity identity;
  identity.Volume = info.dwVolumeSerialNumber;
  identity.FileId = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  identity.Size = static_cast<int64_t>(uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
  identity.WriteTime = sinceUnixEpoch(times.LastWriteTime.QuadPart);
  identity.ChangeTime = sinceUnixEpoch(times.ChangeTime.QuadPart);
  return identity;
}

bool FileExists(const std::string& fileName) {
  const DWORD attributes = fileName.size() < MAX_PATH ? GetFileAttributesA(fileName.c_str())
                                                      : GetFileAttributesW(Unlimited(WideName(fileName.c_str())).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The volume's serial number and the file's index come only from an open
// handle.
std::optional<TFileIdentity> IdentityOfName(const std::filesystem::path& path) {
  const std::unique_ptr<TReadOnlyFile> file = TReadOnlyFile::OpenPath(path);
  if (!file) return std::nullopt;
  return file->Identity();
}

}  // namespace foliant
