#pragma once
// What the book's window shows over the player's area instead of the movie:
// a text, and for a book that carries a web reader a push button that
// opens it in the browser. Real windows (a static text and a BUTTON), so
// that focus and keys are the system's own; with no dialog manager running,
// the button takes Enter itself, and keys it does not use go on to the
// book's window (Esc still leaves full screen).

#include <windows.h>

#include <functional>
#include <string>

namespace foliant::app {

inline constexpr const char* kReadInBrowserCaption = "Read this book in your web browser";

class TWebReaderNotice {
 public:
  // A child window of Parent, hidden until placed; Back fills it.
  TWebReaderNotice(HWND Parent, COLORREF Back, bool WithButton);
  ~TWebReaderNotice();
  TWebReaderNotice(const TWebReaderNotice&) = delete;
  TWebReaderNotice& operator=(const TWebReaderNotice&) = delete;

  HWND Handle() const { return FWindow; }
  HWND Button() const { return FButton; }
  std::string Text() const { return FText; }
  void SetText(const std::string& Text);
  // Covers Area of the parent's client area and shows.
  void Place(const RECT& Area);
  // Gives the button the keyboard focus, when there is one.
  void FocusButton() const;

  // The button pressed (mouse, Enter or Space). An exception from it goes to
  // the application's handling.
  std::function<void()> OnOpen;

 private:
  static LRESULT CALLBACK NoticeProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK ButtonProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR Id, DWORD_PTR Data);
  LRESULT Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam);
  void Open();
  void Layout();

  HWND FWindow = nullptr;
  HWND FStatic = nullptr;
  HWND FButton = nullptr;
  HFONT FFont = nullptr;
  HBRUSH FBack = nullptr;
  COLORREF FBackColor;
  std::string FText;
};

}  // namespace foliant::app
