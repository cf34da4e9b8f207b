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

enum TControlStyleFlag : uint8_t {
  csCaptureMouse = 0x01,  // a button press holds the mouse for the control
  csClickEvents = 0x02,   // press and release inside raise OnClick
  csOpaque = 0x04,        // the control paints all of its rectangle
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TWndMethod = std::function<void(TMessage& Message)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  RECT ClientRect() const { return {0, 0, width_, height_}; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign Value);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value) { cursor_ = Value; }

  TColor Color() const { return color_; }
  void SetColor(TColor Value);

  uint8_t ControlStyle() const { return controlStyle_; }
  void SetControlStyle(uint8_t Value) { controlStyle_ = Value; }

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

  static TControl* captureControl_;  // the one control that holds the mouse
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  bool clicked_ = false;
  TCursor cursor_ = TCursor::crDefault;
  TColor color_ = clBtnFace;
  uint8_t controlStyle_ = csCaptureMouse | csClickEvents;
};

}  // namespace foliant::ui
