/*
 * Swaps the default values of registry keys for the lifetime of an object, so that a browser
 * started by a book is the recorder. The record's path travels in an environment variable, which
 * processes started later inherit. TAppPathsBrowser sets only its key, so a TRecordingBrowser must
 * be alive for its lines to be recorded.
 */
#include "app/testing/RecordingBrowser.h"

#include <stdexcept>

#include "app/testing/RunningBook.h"
#include "base/AppPath.h"
#include "log/LogText.h"

namespace foliant::app::testing {

namespace fs = std::filesystem;

TRegistryValue::TRegistryValue(HKEY Root, const std::string& Key, const std::string& Value) : FRoot(Root), FKey(Key) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
    char former[1024] = {};
    // One byte is held back, so the zeroed buffer still ends the text when the stored value has no
    // terminator.
    DWORD size = sizeof former - 1;
    if (RegQueryValueExA(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(former), &size) == ERROR_SUCCESS)
      FFormer = former;
    RegCloseKey(k);
  }
  if (!Set(Value)) throw std::runtime_error("cannot write " + Key);
}

TRegistryValue::~TRegistryValue() {
  if (FFormer)
    Set(*FFormer);
  else
    RegDeleteKeyValueA(FRoot, FKey.c_str(), nullptr);
}

bool TRegistryValue::Set(const std::string& Value) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(FRoot, FKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  const bool set = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                                  DWORD(Value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(k);
  return set;
}

// The member order matters. On Windows, HKEY_CLASSES_ROOT is a merged view, so FMachine may read
// and write the user's key that FUser has just set. Destruction runs in reverse: FMachine puts
// back what it found, then FUser restores the value from before both.
TRecordingBrowser::TRecordingBrowser()
    : FRecord(fs::temp_directory_path() / ("foliant-browser-" + std::to_string(GetCurrentProcessId()) + ".txt")),
      FCommand("\"" + GetAppDirFile("foliant_browser_recorder.exe") + "\" \"%1\""),
      FUser(HKEY_CURRENT_USER, "Software\\Classes\\http\\shell\\open\\command", FCommand),
      FMachine(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", FCommand) {
  // A file left by an earlier process with the same id would add its lines to this record.
  fs::remove(FRecord);
  SetEnvironmentVariableW(L"FOLIANT_BROWSER_RECORD", FRecord.wstring().c_str());
}

TRecordingBrowser::~TRecordingBrowser() {
  SetEnvironmentVariableW(L"FOLIANT_BROWSER_RECORD", nullptr);
  std::error_code ec;
  fs::remove(FRecord, ec);
}

std::vector<std::string> TRecordingBrowser::Addresses() const { return log::SplitLines(ReadShared(FRecord)); }

TAppPathsBrowser::TAppPathsBrowser(const std::string& Program)
    : FValue(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + Program,
             GetAppDirFile("foliant_browser_recorder.exe")) {}

}  // namespace foliant::app::testing
