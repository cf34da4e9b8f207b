/*
 * Tries an app window first and falls back to the default browser, using the two functions each
 * system supplies. The result tells which way worked, along with a line of text for the log.
 */
#include "webserve/OpenPage.h"

#include "base/Utf8Path.h"

namespace foliant::webserve {

// Per system (OpenPage_win.cpp, OpenPage_posix.cpp).
bool StartProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments);
bool OpenInDefaultBrowser(const std::string& Url);

TPageOpening OpenPage(uint16_t Port, const TPageWindow& Window) {
  std::string account;
  if (const std::optional<std::filesystem::path> browser = FindAppBrowser()) {
    if (StartProgram(*browser, AppWindowArguments(Port, Window)))
      return {TPageOpened::AppWindow, "Page opened in an app window of " + Utf8FromPath(*browser)};
    // Kept as a prefix, so the final account also tells of the failed first attempt.
    account = Utf8FromPath(*browser) + " did not start; ";
  }
  if (OpenInDefaultBrowser(PageUrl(Port))) return {TPageOpened::DefaultBrowser, account + "Page opened in the default browser"};
  return {TPageOpened::Failed, account + "No web browser could be started"};
}

}  // namespace foliant::webserve
