#pragma once
// Opens the book's page for its reader: as an app window where a
// Chromium-family browser is installed (PageWindow.h), else in the default
// browser. Nothing waits for the browser.
//
// Found on Windows through the registry's App Paths (the user's, then the
// machine's): Edge (msedge.exe, on every Windows 10 and 11), then Chrome
// (chrome.exe). Elsewhere on the PATH: chromium, then google-chrome.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "webserve/PageWindow.h"

namespace foliant::webserve {

enum class TPageOpened { AppWindow, DefaultBrowser, Failed };

struct TPageOpening {
  TPageOpened How = TPageOpened::Failed;
  // What happened, for a debug log: the browser started, or why none did.
  std::string Account;
};

// The browser an app window opens in, when one is installed.
std::optional<std::filesystem::path> FindAppBrowser();

// The page of the server listening on Port. A browser that is found but
// does not start gives the default browser.
TPageOpening OpenPage(uint16_t Port, const TPageWindow& Window);

}  // namespace foliant::webserve
