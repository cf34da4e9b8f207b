/*
 * Ties a control object to a system window and shares that window among its windowless children.
 * CreateHandle makes the window and those of its windowed children; from then on messages arrive
 * at MainWndProc, which finds the object through GWLP_USERDATA and passes them to WindowProc.
 * WndProc hands mouse input to windowless children, reflects notifications to the windowed child
 * they came from and starts painting, while DefaultHandler gives the rest to the system. The
 * stored bounds follow the real window through UpdateBounds, and DestroyHandle unties object and
 * window before the window goes.
 */
#include "ui/WinControl.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

#include "ui/Application.h"

namespace foliant::ui {

namespace {

HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }

// The program's own icon group, the first of its resources, which a book's
// icon replaces under the same id.
constexpr WORD kProgramIconId = 1;

// The program's icon at the system's size for big or small icons; none when
// the program has no icon.
HICON ProgramIcon(int WidthMetric, int HeightMetric) {
  // LR_SHARED leaves the icon to the system, so nobody here destroys it and repeated calls are
  // cheap.
  return static_cast<HICON>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(kProgramIconId), IMAGE_ICON,
                                       GetSystemMetrics(WidthMetric), GetSystemMetrics(HeightMetric), LR_SHARED));
}

// One window class per control class, registered on first use. Each shows
// the program's icon, in the caption and the taskbar for a main window.
void RegisterWindowClass(const std::string& name, WNDPROC proc) {
  static std::set<std::string> registered;
  if (registered.count(name)) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
  wc.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  wc.lpszClassName = name.c_str();
  // A class that already exists counts as registered. After another failure the name is not
  // recorded, so the next window of the class tries again.
  if (RegisterClassExA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) registered.insert(name);
}

TWinControl* ControlOf(HWND wnd) {
  return reinterpret_cast<TWinControl*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
}

}  // namespace

// Shifts the logical origin so that what is drawn at (0, 0) lands DX, DY further on. With the
// origin at 0 and DX = 10 it becomes -10, and x = 0 is drawn at 10. Calls add up, which nested
// painting relies on.
void MoveWindowOrg(HDC DC, int DX, int DY) {
  POINT org;
  GetWindowOrgEx(DC, &org);
  SetWindowOrgEx(DC, org.x - DX, org.y - DY, nullptr);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The loop ends because a child leaves FControls when deleted; one that stayed in the list would
// be deleted twice.
TWinControl::~TWinControl() {
  // Children go first, each with its own window, while this one still exists.
  while (!FControls.empty()) delete FControls.back();
  DestroyHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Visible()) Params.Style |= WS_VISIBLE;
  Params.WinClassName = "TFoliantWinControl";
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  HWND parentWnd = nullptr;
  TCreateParams params;
  CreateParams(params);
  if (params.Style & WS_CHILD) {
    // A child cannot have a window before its parent has one. It is no error: the parent's own
    // CreateHandle, or InsertControl, comes back to it later.
    if (!Parent() || !Parent()->HandleAllocated()) return;
    parentWnd = Parent()->Handle();
  }
  if (!params.SystemClass) RegisterWindowClass(params.WinClassName, &TWinControl::StartWndProc);
  // The last argument reaches StartWndProc as lpCreateParams, which sets FHandle while this call
  // is still running. A system class ignores it.
  HWND wnd = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style, Left(),
                             Top(), Width(), Height(), parentWnd, nullptr, ModuleInstance(), this);
  if (!wnd) throw std::runtime_error("Error creating window");
  if (params.SystemClass) {
    // The system's class knows nothing of us: its window is taken over now.
    FHandle = wnd;
    // The object must be stored before the procedure is swapped, because MainWndProc looks it up
    // there and treats a window without one as foreign.
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    FClassWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::MainWndProc)));
  }
  // A top-level window says its icons itself as well, so that the caption
  // and the taskbar show them whoever asks (WM_GETICON).
  if (!parentWnd) {
    if (HICON big = ProgramIcon(SM_CXICON, SM_CYICON))
      SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = ProgramIcon(SM_CXSMICON, SM_CYSMICON))
      SendMessageA(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  // The system may have given other bounds than asked for, so they are read back before children
  // are created and aligned in them.
  UpdateBounds();
  HandleCreated();
  for (TControl* c : FControls)
    if (auto win = dynamic_cast<TWinControl*>(c)) win->CreateHandle();
  Realign();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Kept in a local because FHandle is cleared before the window is destroyed.
  HWND wnd = FHandle;
  // Messages of the dying window no longer reach this object.
  SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
  // The system class gets its procedure back, so it still sees the destroy messages and can
  // release what it holds for the window.
  if (FClassWndProc) SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FClassWndProc));
  FClassWndProc = nullptr;
  FHandle = nullptr;
  // Destroying a window takes its child windows along, so the children's objects must let go of
  // their handles first. The objects themselves stay and can get new windows from a later
  // CreateHandle.
  for (TControl* c : FControls)
    if (auto win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
  DestroyWindow(wnd);
}

// Serves a new window only until WM_NCCREATE, the first message that carries the object. Anything
// sent earlier, such as WM_GETMINMAXINFO, gets the default handling.
LRESULT CALLBACK TWinControl::StartWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE) {
    auto self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(LParam)->lpCreateParams);
    self->FHandle = Wnd;
    SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::MainWndProc));
    return MainWndProc(Wnd, Msg, WParam, LParam);
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// Every window of the layer ends here. An exception must not cross the
// system's frames: it is reported the standard way and the loop goes on.
LRESULT CALLBACK TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* self = ControlOf(Wnd);
  if (!self) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  // The result starts at 0, which is also what the system gets if a handler throws before setting
  // one.
  TMessage message{Msg, WParam, LParam, 0};
  try {
    self->WindowProc(message);
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    Application().HandleException(std::runtime_error("Unknown exception"));
  }
  return message.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    // A system child drawn on its Color, in the window text colour.
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetBkColor(dc, ColorToRGB(Color()));
      SetTextColor(dc, ColorToRGB(clWindowText));
      // The system fills the background with the returned brush but does not take it over; it
      // stays with FBrush.
      Message.Result = reinterpret_cast<LRESULT>(FBrush.Handle(Color()));
      return;
    }
    case CN_CTLCOLORBTN:  // the corners around a button
      Message.Result = reinterpret_cast<LRESULT>(FBrush.Handle(Color()));
      return;
    // A reflected command nobody handled ends here, as its shifted number means nothing to the
    // window's class.
    case CN_COMMAND: return;
    default: break;
  }
  if (!FHandle) return;
  Message.Result = FClassWndProc ? CallWindowProcA(FClassWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam)
                                 : DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TWinControl* TWinControl::ChildWithHandle(HWND Wnd) const {
  // Children without a window have a null FHandle and would match a null Wnd, which is what a
  // menu's WM_COMMAND carries.
  if (!Wnd) return nullptr;
  for (TControl* c : FControls)
    if (auto win = dynamic_cast<TWinControl*>(c); win && win->FHandle == Wnd) return win;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  if (auto win = dynamic_cast<TWinControl*>(AControl)) {
    // If this window does not exist yet, nothing is done for the child's; CreateHandle makes it
    // along with this one.
    if (FHandle) {
      if (win->FHandle)
        ::SetParent(win->FHandle, FHandle);
      else
        win->CreateHandle();
    }
  }
  if (AControl->Align() != TAlign::alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  // A windowless child leaves its pixels on this window, so its place must be repainted. A
  // windowed one does not draw here.
  if (!dynamic_cast<TWinControl*>(AControl) && FHandle && AControl->Visible()) {
    RECT r = AControl->BoundsRect();
    InvalidateRect(FHandle, &r, TRUE);
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // A child window cannot stay without a parent, so it goes before the link is cut.
  if (!AParent) DestroyHandle();
  TControl::SetParent(AParent);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!FHandle) {
    StoreBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // The system may adjust the size on the way, so the stored bounds are taken from the window
  // afterwards and not from the arguments.
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateBounds();
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND parentWnd = GetParent(FHandle);
    // A child's bounds are kept relative to its parent's client area: a window at screen (110, 60)
    // in a client area starting at (100, 40) is stored at (10, 20). The RECT is mapped as two
    // points.
    if (parentWnd) MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&r), 2);
  }
  StoreBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TWinControl::SetVisible(bool Value) {
  if (Value == Visible()) return;
  TControl::SetVisible(Value);
  if (FHandle && (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD))
    ShowWindow(FHandle, Value ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

TControl* TWinControl::ControlAtPos(POINT Pos) const {
  // Searches backwards because PaintControls draws forwards: the last child lies on top and must
  // be hit first. Windowed children are passed over, as the system sends them their own mouse
  // messages.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->Enabled()) continue;
    RECT r = c->BoundsRect();
    if (PtInRect(&r, Pos)) return c;
  }
  return nullptr;
}

RECT TWinControl::AdjustClientRect() const {
  RECT r{0, 0, Width(), Height()};
  if (FHandle) GetClientRect(FHandle, &r);
  return r;
}

void TWinControl::Realign() {
  // Moving children can lead back here, so a nested call returns at once. The flag is cleared on
  // an exception too; otherwise this control would never align again.
  if (FAligning) return;
  FAligning = true;
  try {
    const RECT r = AdjustClientRect();
    // Works on a copy, since SetBounds may run code that changes FControls and would invalidate
    // the iteration.
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children)
      if (c->Align() == TAlign::alClient && c->Visible())
        c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
}

bool TWinControl::RouteMouse(TMessage& Message) {
  TControl* target = nullptr;
  // While this window holds the mouse, only the capturing child gets messages, even with the
  // pointer outside it. Without such a child the window handles them itself.
  if (GetCapture() == FHandle) {
    if (FCaptureControl && FCaptureControl->Parent() == this) target = FCaptureControl;
  } else {
    target = ControlAtPos(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  }
  if (!target) return false;
  // Translated to the child's own coordinates: a click at (50, 30) on a child at (40, 10) arrives
  // as (10, 20). The macros keep the sign, as captured positions can be negative.
  const int x = GET_X_LPARAM(Message.LParam) - target->Left();
  const int y = GET_Y_LPARAM(Message.LParam) - target->Top();
  Message.Result = target->Perform(Message.Msg, Message.WParam, MAKELPARAM(x, y));
  return true;
}

bool TWinControl::SetControlCursor() {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(FHandle, &p);
  TControl* over = nullptr;
  if (FCaptureControl && FCaptureControl->Parent() == this)
    over = FCaptureControl;
  else
    over = ControlAtPos(p);
  TCursor cursor = over ? over->Cursor() : Cursor();
  // False leaves the choice to the default handling, which shows the class cursor.
  if (cursor == TCursor::crDefault) return false;
  ::SetCursor(CursorHandle(cursor));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (FHandle && RouteMouse(Message)) return;
      break;
    case WM_SETCURSOR:
      // The default handling of a child window offers this message to its parent first, so the
      // handle is compared to act only on this window's own client area.
      if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT &&
          SetControlCursor()) {
        Message.Result = TRUE;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // For WM_CAPTURECHANGED, LParam is the window gaining the mouse, so capture moving to this
      // very window keeps the control. WM_CANCELMODE carries 0 and lets go.
      if (FCaptureControl && reinterpret_cast<HWND>(Message.LParam) != FHandle) {
        const bool ours = FCaptureControl == this || FCaptureControl->Parent() == this;
        if (ours) FCaptureControl = nullptr;
      }
      break;
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      if (TWinControl* child = ChildWithHandle(reinterpret_cast<HWND>(Message.LParam))) {
        // Reflected to the child under a shifted number, so the child can tell its own
        // notification from one sent by its children. The result, such as a brush, goes back to
        // the system.
        Message.Result = child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (FClassWndProc) break;  // a system class paints itself
      EraseBackground(reinterpret_cast<HDC>(Message.WParam));
      // Nonzero tells the system that the background is done.
      Message.Result = 1;
      return;
    case WM_PAINT:
      if (FClassWndProc) break;
      Paint(Message);
      return;
    case WM_WINDOWPOSCHANGED:
      // Goes on first because DefWindowProc derives WM_SIZE and WM_MOVE from this message;
      // swallowing it would stop the realigning below.
      TControl::WndProc(Message);
      UpdateBounds();
      return;
    case WM_SIZE:
      TControl::WndProc(Message);
      Realign();
      return;
    default:
      break;
  }
  TControl::WndProc(Message);
}

void TWinControl::EraseBackground(HDC DC) {
  RECT r{0, 0, Width(), Height()};
  if (FHandle) GetClientRect(FHandle, &r);
  // The exclusions below must not outlast the fill, or the children could not paint there
  // afterwards. Leaving their areas out avoids flicker.
  SaveDC(DC);
  // Opaque windowless children paint every pixel of their own.
  for (TControl* c : FControls)
    if (!dynamic_cast<TWinControl*>(c) && c->Visible() && Has(c->ControlStyle(), TControlStyle::csOpaque))
      ExcludeClipRect(DC, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
  FillRectColor(DC, r, Color());
  RestoreDC(DC, -1);
}

void TWinControl::Paint(TMessage& Message) {
  // A DC in WParam comes from PaintTo or a parent's PaintControls; it belongs to the caller, so
  // BeginPaint and EndPaint are skipped.
  if (Message.WParam) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    PaintWindow(dc);
    PaintControls(dc);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  try {
    PaintWindow(dc);
    PaintControls(dc);
  } catch (...) {
    // EndPaint must pair with BeginPaint, so it runs before the exception travels on to
    // MainWndProc.
    EndPaint(FHandle, &ps);
    throw;
  }
  EndPaint(FHandle, &ps);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC) {
  const std::vector<TControl*> children = FControls;
  RECT clip;
  const bool hasClip = GetClipBox(DC, &clip) != NULLREGION;
  for (TControl* c : children) {
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    RECT bounds = c->BoundsRect(), common;
    // Skips children wholly outside the area being repainted. The clip box is in the same
    // coordinates as the bounds, as the origin has not moved yet.
    if (!hasClip || !IntersectRect(&common, &bounds, &clip)) continue;
    const int saved = SaveDC(DC);
    MoveWindowOrg(DC, c->Left(), c->Top());
    // Clipping takes logical coordinates, so it must follow the move: (0, 0) is now the child's
    // corner.
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    try {
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    } catch (...) {
      RestoreDC(DC, saved);
      throw;
    }
    RestoreDC(DC, saved);
  }
}

// Draws the control with its frame and all visible children into any DC, with its outer corner at
// X, Y. Works without a window too, then treating the whole bounds as client area.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  const int saved = SaveDC(DC);
  MoveWindowOrg(DC, X, Y);
  IntersectClipRect(DC, 0, 0, Width(), Height());
  int clientX = 0, clientY = 0, clientW = Width(), clientH = Height();
  if (FHandle) {
    RECT frame{0, 0, Width(), Height()};
    const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(FHandle, GWL_EXSTYLE);
    if (style & WS_CHILD) {
      // BF_ADJUST shrinks the rectangle to what the edge leaves, so a border is drawn inside it.
      if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(DC, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      if (style & WS_BORDER) {
        FrameRect(DC, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&frame, -1, -1);
      }
    }
    // Where the client area starts inside the window, whatever the frame.
    RECT window, client;
    GetWindowRect(FHandle, &window);
    GetClientRect(FHandle, &client);
    POINT origin{0, 0};
    ClientToScreen(FHandle, &origin);
    // With the window's left at 100 and its client area starting at 102, the content moves 2 to
    // the right.
    clientX = origin.x - window.left;
    clientY = origin.y - window.top;
    clientW = client.right;
    clientH = client.bottom;
  }
  MoveWindowOrg(DC, clientX, clientY);
  IntersectClipRect(DC, 0, 0, clientW, clientH);
  // Background first, then content, in the order the system would send them.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  const std::vector<TControl*> children = FControls;
  // Child windows come last because they cover this window's content. Each call restores the DC,
  // so the next child starts from this client origin again.
  for (TControl* c : children)
    if (auto win = dynamic_cast<TWinControl*>(c); win && win->Visible()) win->PaintTo(DC, win->Left(), win->Top());
  RestoreDC(DC, saved);
}

}  // namespace foliant::ui
