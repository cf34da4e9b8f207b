#pragma once
// The stand-in's private test interface. An in-process test reaches it by
// QueryInterface on the control. Through it the test makes the control call
// its site exactly as the control itself would (every call returns the
// site's own HRESULT), raises events, makes chosen host calls fail, and reads
// the ordered record of every call the host made to the control, one line
// per call: "Interface::Method arguments".
//
// Only tests include this header; the product never does.

#include <objidl.h>
#include <windows.h>

namespace standin {

// {5B0F7A3C-2E4D-4C8B-9A51-6D3E2F10C7A4}
inline constexpr IID kTestInterfaceId = {0x5B0F7A3C, 0x2E4D, 0x4C8B, {0x9A, 0x51, 0x6D, 0x3E, 0x2F, 0x10, 0xC7, 0xA4}};

struct IStandinTest : IUnknown {
  // IOleInPlaceSiteWindowless calls on the control's site.
  virtual HRESULT STDMETHODCALLTYPE InvalidateRect(const RECT* rect, BOOL erase) = 0;
  virtual HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN region, BOOL erase) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCapture(BOOL capture) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCapture() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFocus(BOOL focus) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                                       LRESULT* result) = 0;
  // Raises event `id` on every connected event sink. `args` are given in
  // declaration order; the sinks receive them last first, as usual.
  virtual HRESULT STDMETHODCALLTYPE FireEvent(DISPID id, const VARIANT* args, UINT count) = 0;
  // IPropertyNotifySink::OnChanged on every connected property sink.
  virtual HRESULT STDMETHODCALLTYPE NotifyChanged(DISPID id) = 0;
  // Binds `name` as the control binds a movie's files (bind host of the site,
  // or urlmon) and hands the bytes back; the result is the bind's.
  virtual HRESULT STDMETHODCALLTYPE BindName(LPCWSTR name, IStream** data) = 0;
  // From now on, host calls whose record line begins with `method`
  // ("IOleObject::DoVerb", "IShockwaveFlash::PropertyGet") fail with
  // `result`. For the dispatch calls `id` picks one dispatch id
  // (DISPID_UNKNOWN: all). With DISP_E_EXCEPTION the caller's EXCEPINFO gets
  // `description`.
  virtual HRESULT STDMETHODCALLTYPE FailCall(LPCWSTR method, DISPID id, HRESULT result,
                                             LPCWSTR description) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearFailures() = 0;
  // The record of host calls.
  virtual HRESULT STDMETHODCALLTYPE GetCallCount(LONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCall(LONG index, BSTR* line) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearCalls() = 0;
  // What layer `layer` holds: "empty", "movie WxH ...", "picture WxH ...",
  // or "failed: reason".
  virtual HRESULT STDMETHODCALLTYPE GetLayer(LONG layer, BSTR* description) = 0;
  // The next IOleObject::Close first binds `name` through the bind host the
  // site gives now, held until then as a control may hold it, and raises
  // event `id` without arguments. GetCloseCallBacks tells what the bind and
  // the event answered and how many bytes the bind delivered.
  virtual HRESULT STDMETHODCALLTYPE CallBackOnClose(LPCWSTR name, DISPID id) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCloseCallBacks(HRESULT* bind, LONG* bytes, HRESULT* event) = 0;
  // From now on OnWindowMessage(`received`) first hands `handedBack` to the
  // site's OnDefWindowMessage (0: no longer).
  virtual HRESULT STDMETHODCALLTYPE HandBackOn(UINT received, UINT handedBack) = 0;
  // From now on SetObjectRects asks the site's OnPosRectChange for the
  // rectangle it was given. Such calls nest at most 16 deep.
  virtual HRESULT STDMETHODCALLTYPE AskPosRectOnSetObjectRects(BOOL ask) = 0;
  // Stops the control's frame timer for good and plays `frames` frames at
  // once, each as a tick of the timer would: the marker moves one step and
  // the site's InvalidateRect gets the rectangle that changed. S_FALSE, and
  // no site call, when the stage is still (no movie of more than one frame).
  virtual HRESULT STDMETHODCALLTYPE AdvanceFrames(LONG frames) = 0;
  // The period of the running frame timer (S_OK), or 0 and S_FALSE when
  // none runs.
  virtual HRESULT STDMETHODCALLTYPE GetFrameInterval(UINT* milliseconds) = 0;
};

}  // namespace standin

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(standin::IStandinTest, 0x5B0F7A3C, 0x2E4D, 0x4C8B, 0x9A, 0x51, 0x6D, 0x3E, 0x2F, 0x10, 0xC7, 0xA4)
#endif
