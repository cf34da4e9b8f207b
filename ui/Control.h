#pragma once
// Controls: components with bounds inside a parent window control, a
// per-control message procedure and the mouse and click notifications that
// its standard processing raises.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "ui/Component.h"
#include "ui/Graphics.h"
#include "ui/Messages.h"

namespace foliant::ui {

class TWinControl;

enum class TAlign { alNone, alClient };

enum class TControlStyle : uint8_t {
  None = 0,
  csCaptureMouse = 0x01,  // a button press holds the mouse for the control
  csClickEvents = 0x02,   // press and release inside raise OnClick
  csOpaque = 0x04,        // the control paints all of its rectangle
};
FOLIANT_FLAG_SET(TControlStyle)

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TWndMethod = std::function<void(TMessage& Message)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  RECT BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  RECT ClientRect() const { return {0, 0, FWidth, FHeight}; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

  // Whether a pressed button holds the mouse for this control.
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // Sends a message to the control's message procedure and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  // The message entry; by default the virtual WndProc. A caller may replace
  // it to watch or reroute the control's messages and call the old one.
  TWndMethod WindowProc;

  virtual void Invalidate();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  // Standard processing: mouse and click notifications and capture, then
  // Dispatch of the message.
  virtual void WndProc(TMessage& Message);
  // Hands a message to this control's own handler, or to DefaultHandler.
  // A change of colour, enabled state or font repaints the control.
  virtual void Dispatch(TMessage& Message);
  // Receives every message that has no handler of its own.
  virtual void DefaultHandler(TMessage& Message);

  virtual void Click();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);

  // Applies the bounds without asking the parent for a new layout.
  void StoreBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void RequestAlign();

  friend class TWinControl;

 private:
  void HandleMouse(TMessage& Message);

  static TControl* FCaptureControl;  // the one control that holds the mouse
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  bool FVisible = true;
  bool FEnabled = true;
  bool FClicked = false;
  TCursor FCursor = TCursor::crDefault;
  TColor FColor = clBtnFace;
  TControlStyle FControlStyle = TControlStyle::csCaptureMouse | TControlStyle::csClickEvents;
};

}  // namespace foliant::ui
