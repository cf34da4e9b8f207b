#pragma once
// The reader's web browser in the player's tests: our recorder
// (BrowserRecorder.cpp), registered while an object lives as the http
// handler or under the registry's App Paths as a Chromium-family browser.
// Every browser the book starts then writes its arguments as one line to a
// record file, and no browser opens.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace foliant::app::testing {

// One registry value set while the object lives, the former one (or none)
// put back afterwards.
class TRegistryValue {
 public:
  TRegistryValue(HKEY Root, const std::string& Key, const std::string& Value);
  ~TRegistryValue();
  TRegistryValue(const TRegistryValue&) = delete;
  TRegistryValue& operator=(const TRegistryValue&) = delete;

 private:
  bool Set(const std::string& Value);

  HKEY FRoot;
  std::string FKey;
  std::optional<std::string> FFormer;
};

// Our recorder as the http handler while the object lives, and the record
// every recorder writes to. Windows looks for the user's handler first;
// Wine reads only the machine's classes (HKEY_CLASSES_ROOT), so both are
// set, each put back afterwards.
class TRecordingBrowser {
 public:
  TRecordingBrowser();
  ~TRecordingBrowser();
  TRecordingBrowser(const TRecordingBrowser&) = delete;
  TRecordingBrowser& operator=(const TRecordingBrowser&) = delete;

  // What each browser started was given, a line each.
  std::vector<std::string> Addresses() const;
  const std::filesystem::path& Record() const { return FRecord; }

 private:
  std::filesystem::path FRecord;
  std::string FCommand;
  TRegistryValue FUser;
  TRegistryValue FMachine;
};

// Our recorder registered for this user under App Paths as Program
// (msedge.exe, chrome.exe) while the object lives: the book starts it with
// the page's app-window arguments. It writes to a TRecordingBrowser's record.
class TAppPathsBrowser {
 public:
  explicit TAppPathsBrowser(const std::string& Program);

 private:
  TRegistryValue FValue;
};

}  // namespace foliant::app::testing
