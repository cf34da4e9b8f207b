#pragma once
// Window controls: controls with a window of their own. They hold child
// controls, paint their windowless children on their own surface, route
// mouse messages to them (and hold the mouse for one while a button is
// down), lay out client-aligned children, and can paint themselves with all
// their children into any device context. A window control may be made of
// a class the system registers; it then draws itself, and what it asks of
// its parent comes back to its control (CN_ messages).

#include <windows.h>

#include <string>
#include <vector>

#include "ui/Control.h"

namespace foliant::ui {

struct TCreateParams {
  std::string Caption;
  DWORD Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  DWORD ExStyle = 0;
  std::string WinClassName;
  // WinClassName is a class the system registers (BUTTON, STATIC): the
  // window is made of it, and the control's message procedure stands in
  // front of the class's own, which handles what the control leaves.
  bool SystemClass = false;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Null until the window exists: it is made once the control has a parent
  // whose window exists (forms make theirs when created).
  HWND Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }

  const std::vector<TControl*>& Controls() const { return FControls; }

  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetVisible(bool Value) override;
  void Invalidate() override;

  // The topmost visible, enabled windowless child at a client point, if any.
  TControl* ControlAtPos(POINT Pos) const;

  // Paints this control, its frame edge and all its children into DC with
  // the control's top-left corner at (X, Y) of DC's logical space.
  void PaintTo(HDC DC, int X, int Y);

  // The area that client-aligned children fill, in client coordinates.
  virtual RECT AdjustClientRect() const;
  void Realign();

  // The windowless control that holds the mouse, if any (one at a time).
  static TControl* CaptureControl();

 protected:
  virtual void CreateParams(TCreateParams& Params);
  void CreateHandle();
  void DestroyHandle();
  // Once the window exists, before its children's are made: what the
  // control keeps outside its window (a font, say) goes to it.
  virtual void HandleCreated() {}

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // Own painting, after the background has been filled with Color.
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC);

  // Reads the window's position back after the system has moved it.
  virtual void UpdateBounds();

  friend class TControl;

 private:
  static LRESULT CALLBACK StartWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool RouteMouse(TMessage& Message);
  bool SetControlCursor();
  void Paint(TMessage& Message);
  void EraseBackground(HDC DC);
  TWinControl* ChildWithHandle(HWND Wnd) const;

  HWND FHandle = nullptr;
  WNDPROC FClassWndProc = nullptr;  // a system class's own procedure, behind ours
  TBrush FBrush;                    // the Color a system child is drawn on
  std::vector<TControl*> FControls;
  bool FAligning = false;
};

// Moves DC's window origin so that logical (0, 0) lands where (DX, DY) was.
void MoveWindowOrg(HDC DC, int DX, int DY);

}  // namespace foliant::ui
