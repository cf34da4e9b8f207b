#include "app/WebReaderNotice.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "ui/Application.h"

namespace foliant::app {

namespace {

constexpr const char* kClassName = "TWebReaderNotice";
constexpr UINT_PTR kButtonId = 1;
// A column of reading width, centred, with a margin to the area's edges,
// as the player draws its own notice.
constexpr int kMargin = 16, kMaxWidth = 520, kGap = 16;

// The font the system uses for message boxes; the stock GUI font when the
// system will not say (then null: nothing to delete).
HFONT CreateMessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return CreateFontIndirectA(&metrics.lfMessageFont);
  return nullptr;
}

void RegisterNoticeClass(WNDPROC Proc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExA(GetModuleHandleA(nullptr), kClassName, &wc)) return;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExA(&wc)) throw std::runtime_error("The notice's window class could not be registered");
}

// Runs a handler inside a window procedure: nothing may cross the system's frames.
template <class F>
void Guarded(F&& Handler) noexcept {
  try {
    Handler();
  } catch (const std::exception& e) {
    ui::Application().HandleException(e);
  } catch (...) {
    ui::Application().HandleException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace

TWebReaderNotice::TWebReaderNotice(HWND Parent, COLORREF Back, bool WithButton) : FBackColor(Back) {
  RegisterNoticeClass(&NoticeProc);
  FBack = CreateSolidBrush(Back);
  FFont = CreateMessageFont();
  FWindow = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, Parent,
                            nullptr, GetModuleHandleA(nullptr), this);
  if (!FWindow) {
    if (FBack) DeleteObject(FBack);
    if (FFont) DeleteObject(FFont);
    throw std::runtime_error("The notice's window could not be made");
  }
  const WPARAM font = reinterpret_cast<WPARAM>(FFont ? FFont : GetStockObject(DEFAULT_GUI_FONT));
  FStatic = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, FWindow,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  if (FStatic) SendMessageA(FStatic, WM_SETFONT, font, FALSE);
  if (WithButton) {
    FButton = CreateWindowExA(0, "BUTTON", kReadInBrowserCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              0, 0, 0, 0, FWindow, reinterpret_cast<HMENU>(kButtonId), GetModuleHandleA(nullptr),
                              nullptr);
    if (FButton) {
      SendMessageA(FButton, WM_SETFONT, font, FALSE);
      SetWindowSubclass(FButton, &ButtonProc, kButtonId, reinterpret_cast<DWORD_PTR>(this));
    }
  }
}

TWebReaderNotice::~TWebReaderNotice() {
  if (FButton) RemoveWindowSubclass(FButton, &ButtonProc, kButtonId);
  if (IsWindow(FWindow)) {
    SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
  if (FBack) DeleteObject(FBack);
  if (FFont) DeleteObject(FFont);
}

void TWebReaderNotice::SetText(const std::string& Text) {
  FText = Text;
  if (FStatic) SetWindowTextA(FStatic, Text.c_str());
  Layout();
}

void TWebReaderNotice::Place(const RECT& Area) {
  SetWindowPos(FWindow, HWND_TOP, Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Layout();
}

void TWebReaderNotice::FocusButton() const {
  if (FButton && IsWindowVisible(FButton)) SetFocus(FButton);
}

void TWebReaderNotice::Open() {
  Guarded([this] {
    if (OnOpen) OnOpen();
  });
}

// The text's lines, then the button below them, the two together in the
// middle of the area (never above the margin).
void TWebReaderNotice::Layout() {
  RECT client{};
  GetClientRect(FWindow, &client);
  const int areaWidth = client.right, areaHeight = client.bottom;
  const int width = std::min(areaWidth - 2 * kMargin, kMaxWidth);
  if (width <= 0) return;

  HDC dc = GetDC(FWindow);
  HGDIOBJ old = SelectObject(dc, FFont ? static_cast<HGDIOBJ>(FFont) : GetStockObject(DEFAULT_GUI_FONT));
  RECT text{0, 0, width, 0};
  DrawTextA(dc, FText.data(), int(FText.size()), &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS |
                                                             DT_CALCRECT);
  SIZE caption{};
  GetTextExtentPoint32A(dc, kReadInBrowserCaption, int(std::char_traits<char>::length(kReadInBrowserCaption)),
                        &caption);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(FWindow, dc);

  const int textHeight = text.bottom - text.top;
  const int buttonWidth = std::min<int>(caption.cx + 4 * metrics.tmAveCharWidth + 8, width);
  const int buttonHeight = metrics.tmHeight + 12;
  const int total = textHeight + (FButton ? kGap + buttonHeight : 0);
  const int top = std::max(kMargin, (areaHeight - total) / 2);
  const int left = (areaWidth - width) / 2;
  if (FStatic) MoveWindow(FStatic, left, top, width, textHeight, TRUE);
  if (FButton) MoveWindow(FButton, (areaWidth - buttonWidth) / 2, top + textHeight + kGap, buttonWidth, buttonHeight,
                          TRUE);
}

LRESULT TWebReaderNotice::Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(FWindow, &r);
      FillRect(reinterpret_cast<HDC>(WParam), &r, FBack);
      return 1;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(WParam);
      SetBkColor(dc, FBackColor);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(FBack);
    }
    case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(FBack);  // the corners around the button
    case WM_SIZE: Layout(); return 0;
    case WM_COMMAND:
      if (LOWORD(WParam) == kButtonId && HIWORD(WParam) == BN_CLICKED) Open();
      return 0;
    default: return DefWindowProcA(FWindow, Msg, WParam, LParam);
  }
}

LRESULT CALLBACK TWebReaderNotice::NoticeProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE)
    SetWindowLongPtrA(Wnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(LParam)->lpCreateParams));
  auto* self = reinterpret_cast<TWebReaderNotice*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  // Before CreateWindowEx has returned the object's handle is not set yet.
  if (!self || !self->FWindow) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  LRESULT result = 0;
  Guarded([&] { result = self->Dispatch(Msg, WParam, LParam); });
  return result;
}

LRESULT CALLBACK TWebReaderNotice::ButtonProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                              DWORD_PTR Data) {
  auto* self = reinterpret_cast<TWebReaderNotice*>(Data);
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // Enter presses the button on its first stroke, not on the keyboard's
      // repeats; Space is the button's own; other keys are the book's
      // window's (Esc leaves full screen).
      if (WParam == VK_RETURN) {
        if (Msg == WM_KEYDOWN && !(LParam & (1 << 30))) self->Open();
        return 0;
      }
      if (WParam == VK_SPACE) break;
      return SendMessageA(GetAncestor(Wnd, GA_ROOT), Msg, WParam, LParam);
    default: break;
  }
  return DefSubclassProc(Wnd, Msg, WParam, LParam);
}

}  // namespace foliant::app
