/*
 * Walks all windows below the book's and picks out the notice's parts by their own class and their
 * parent's.
 */
#include "app/testing/NoticeWindows.h"

#include <string>

#include "ui/testing/WindowWatch.h"

namespace foliant::app::testing {

TNoticeWindows NoticeOf(HWND Book) {
  TNoticeWindows found;
  EnumChildWindows(
      Book,
      [](HWND w, LPARAM p) CALLBACK -> BOOL {
        auto* notice = reinterpret_cast<TNoticeWindows*>(p);
        // Only direct children of the notice count. TRUE keeps the walk going, so the last match
        // of each class wins.
        if (!IsWindowVisible(w) || ui::testing::ClassOf(GetParent(w)) != "TWebReaderNotice") return TRUE;
        const std::string cls = ui::testing::ClassOf(w);
        if (lstrcmpiA(cls.c_str(), "Static") == 0) notice->Text = w;
        if (lstrcmpiA(cls.c_str(), "Button") == 0) notice->Button = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace foliant::app::testing
