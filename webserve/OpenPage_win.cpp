/*
 * Finds an app browser through the registry and starts programs on Windows. AppPath turns one
 * registry key into a path that exists, and FindAppBrowser tries it for each browser and registry
 * root in order. StartProgram then runs that path directly, while OpenInDefaultBrowser hands the
 * address to the shell.
 */
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "webserve/OpenPage.h"

namespace foliant::webserve {

namespace {

constexpr const wchar_t* kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The default value of an App Paths key: the program's full path, perhaps
// quoted or with variables to expand.
std::optional<std::filesystem::path> AppPath(HKEY Root, REGSAM View, const wchar_t* Program) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(Root, (std::wstring(kAppPaths) + Program).c_str(), 0, KEY_QUERY_VALUE | View, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::vector<wchar_t> value(MAX_PATH + 1);
  // The registry counts in bytes, the vector in wide characters.
  DWORD type = 0, size = DWORD(value.size() * sizeof(wchar_t));
  LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  // The first call has put the needed byte count in size, so one retry with a larger buffer
  // follows.
  if (status == ERROR_MORE_DATA) {
    value.resize(size / sizeof(wchar_t) + 1);
    size = DWORD(value.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // Registry text may lack its closing null, so the length is bounded by the bytes received as
  // well.
  std::wstring text(value.data(), wcsnlen(value.data(), size / sizeof(wchar_t)));
  if (type == REG_EXPAND_SZ) {
    std::vector<wchar_t> expanded(32768);
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), DWORD(expanded.size()));
    // The count includes the closing null; one above the buffer's size means the text did not fit.
    if (n == 0 || n > expanded.size()) return std::nullopt;
    text.assign(expanded.data());
  }
  // Quotes come off after expansion, because the file check below needs the bare path.
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
  if (text.empty()) return std::nullopt;
  // An entry can outlive its program, so a missing file or a folder counts as not found and the
  // search goes on.
  const DWORD attributes = GetFileAttributesW(text.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return std::filesystem::path(text);
}

}  // namespace

std::optional<std::filesystem::path> FindAppBrowser() {
  // A 32-bit book reads the 64-bit view too: browsers register there.
  for (const wchar_t* program : {L"msedge.exe", L"chrome.exe"}) {
    // The browser is the outer loop: Edge under any of these roots wins over Chrome in the user's
    // own.
    for (const auto& [root, view] : {std::pair{HKEY_CURRENT_USER, REGSAM(0)}, std::pair{HKEY_LOCAL_MACHINE, REGSAM(KEY_WOW64_64KEY)},
                                     std::pair{HKEY_LOCAL_MACHINE, REGSAM(KEY_WOW64_32KEY)}})
      if (std::optional<std::filesystem::path> found = AppPath(root, view, program)) return found;
  }
  return std::nullopt;
}

bool StartProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments) {
  // Our own arguments hold no quote and no blank (PageWindow.h).
  std::wstring command = L"\"" + Program.wstring() + L"\"";
  // Widening character by character is right for ASCII only.
  for (const std::string& a : Arguments) command += L" " + std::wstring(a.begin(), a.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets a modifiable buffer.
  if (!CreateProcessW(Program.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  // Closing the handles does not end the browser; keeping them would leak two per start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool OpenInDefaultBrowser(const std::string& Url) {
  // The address is ASCII: the loopback address and a port.
  const std::wstring wide(Url.begin(), Url.end());
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success by a value above 32.
  return result > 32;
}

}  // namespace foliant::webserve
