#pragma once
// What the site facets may ask of their host. The facets are the control's
// view of the host: each one answers its own interface and hands the rest
// to this, which the host implements privately. Nothing else of the host is
// theirs to touch.

#include <windows.h>
#include <oleidl.h>

namespace foliant::flashhost {

class ISiteHost {
 public:
  // The one COM identity of all facets: the interfaces the host answers,
  // and its reference count (a count only, never a lifetime).
  virtual HRESULT SiteQueryInterface(REFIID iid, void** out) noexcept = 0;
  virtual ULONG SiteAddRef() noexcept = 0;
  virtual ULONG SiteRelease() noexcept = 0;

  // IOleClientSite::RequestNewObjectLayout: the host takes the control's
  // extent as its size.
  virtual HRESULT RequestNewObjectLayout() = 0;

  // The control went in place active, or left it: the host takes its
  // in-place interfaces from the control, or lets go of them.
  virtual void InPlaceActivated() = 0;
  virtual void InPlaceDeactivated() = 0;
  // The object the frame was told is active (none clears it).
  virtual void SetActiveObject(IOleInPlaceActiveObject* Object) = 0;
  // IOleInPlaceSite::DeactivateAndUndo: the control's user interface goes.
  virtual void UIDeactivateControl() = 0;
  // The control asks for another rectangle: it is passed back to the
  // control, the host's own bounds stay as they are.
  virtual void PosRectRequested(const RECT& Rect) = 0;

  // The host's bounds in its parent's coordinates.
  virtual RECT SiteBounds() const = 0;
  // The window the control may own its context menu by: the parent's, once
  // after each right-button press offered to it; none otherwise.
  virtual HWND TakePopupOwner() = 0;
  // The capture as reported to the control; it changes only while the host
  // has a parent window.
  virtual bool Captured() const = 0;
  virtual void SetCaptured(bool Value) = 0;
  // A context of the parent window with its origin at the host's top-left
  // corner, clipped to the host; it stays the host's.
  virtual HDC SiteCanvas() = 0;
  // The control asks for a repaint of a rectangle of its own coordinates,
  // or of all of it.
  virtual void RepaintRect(const RECT* Rect) = 0;
  virtual void RepaintAll() = 0;
  // The control hands a message back for default processing.
  virtual LRESULT HandBack(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;

  // IPropertyNotifySink.
  virtual HRESULT OnChanged(DISPID DispID) = 0;
  virtual HRESULT OnRequestEdit(DISPID DispID) = 0;

 protected:
  ~ISiteHost() = default;
};

}  // namespace foliant::flashhost
