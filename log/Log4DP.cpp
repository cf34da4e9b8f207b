/*
 * Appends a line to the log by reading the whole file, adding the line and writing everything
 * back. TLog4DP::Log settles the path, has the directory made, splits the old text into lines and
 * joins them again with the new one. The file helpers report failure by throwing, and Log swallows
 * what they throw. No file stays open between calls; only DebugMode and LogFileName carry over,
 * and Log may change the latter.
 */
#include "log/Log4DP.h"

#include <windows.h>

#include "log/LogText.h"
#include "base/Errors.h"
#include "base/AppPath.h"
#include "base/ReadOnlyFile.h"

namespace foliant::log {

bool DebugMode = false;
std::string LogFileName;

namespace {

// RAII for a file handle.
class TFileHandle {
 public:
  explicit TFileHandle(HANDLE h) : FHandle(h) {}
  ~TFileHandle() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE FHandle;
};

bool DirectoryExists(const std::string& name) {
  const DWORD attrs = GetFileAttributesA(name.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadLogFile(const std::string& name) {
  TFileHandle file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFOpenError(name, "cannot open");
  LARGE_INTEGER size;
  // The limit keeps the size within the DWORD that ReadFile takes; a larger log throws, so the new
  // line is lost and the file stays as it is.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) throw EReadError();
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!text.empty() && (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) ||
                        got != text.size()))
    throw EReadError();
  return text;
}

void WriteLogFile(const std::string& name, const std::string& text) {
  TFileHandle file(
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFOpenError(name, "cannot create");
  DWORD written = 0;
  if (!text.empty() && (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
                        written != text.size()))
    throw EWriteError();
}

// The user's time separator: the first character of the locale's, ":" when
// it names none.
char TimeSeparator() {
  char text[8] = {};
  // The returned count includes the closing null: a separator of one character gives 2, an empty
  // one gives 1.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, text, sizeof text) > 1 && text[0]) return text[0];
  return ':';
}

std::string LocalTimeStamp() noexcept {
  try {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatLogTimeStamp(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                              TimeSeparator());
  } catch (...) {
    return std::string();
  }
}

}  // namespace

bool ForceDirectories(const std::string& Dir) {
  std::string dir = Dir;
  while (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
  if (dir.empty() || DirectoryExists(dir)) return true;
  std::string parent = ExtractFilePath(dir);
  // Missing parents are made from the top down; the comparisons end the recursion where a path is
  // its own parent.
  if (!parent.empty() && parent != dir && parent != dir + "\\" && !ForceDirectories(parent)) return false;
  return CreateDirectoryA(dir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void TLog4DP::Log(const std::string& Msg) noexcept {
  if (!DebugMode) return;
  try {
    // A name without folder or drive is replaced by its full path, so later calls skip this step.
    if (!LogFileName.empty() && LogFileName.find_first_of("\\:") == std::string::npos)
      LogFileName = GetAppDirFile(LogFileName);
    const std::string dir = LogFileName.empty() ? ExtractFilePath(GetAppFileName()) : ExtractFilePath(LogFileName);
    ForceDirectories(dir);  // a failure loses the line below, nothing more

    const std::string stamp = LocalTimeStamp();
    std::vector<std::string> lines;
    // The old text must be read before WriteLogFile opens the file, because CREATE_ALWAYS empties
    // it; if the read throws, the old content survives.
    if (FileExists(LogFileName)) lines = SplitLines(ReadLogFile(LogFileName));
    lines.push_back(stamp + ": " + Msg);
    WriteLogFile(LogFileName, JoinLines(lines));
  } catch (...) {
    // The line is lost; the caller goes on.
  }
}

}  // namespace foliant::log
