#pragma once
// The web reader notice as the tests and the start-up bench find it from
// outside: its windows inside the book's window, where they show.

#include <windows.h>

namespace foliant::app::testing {

// What the reader reads on the notice's button.
inline constexpr const char* kNoticeButtonCaption = "Read this book in your web browser";

struct TNoticeWindows {
  HWND Text = nullptr;    // the system's static text
  HWND Button = nullptr;  // the system's push button; none for a book without a web reader
};

// The notice's visible text and button inside Book; null where none shows.
TNoticeWindows NoticeOf(HWND Book);

}  // namespace foliant::app::testing
