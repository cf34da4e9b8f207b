#pragma once
// The site interfaces of TovOleControl, one small facet each. Every facet
// hands IUnknown to its host, so that all of them are one COM object to the
// control; what differs between them is only their own methods (notably the
// several GetWindow methods, which answer differently).

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>
#include <servprov.h>

#include "flashhost/OleControl.h"

namespace foliant::flashhost {

template <class Interface>
class TSiteFacet : public Interface {
 public:
  explicit TSiteFacet(TovOleControl& Owner) : FOwner(Owner) {}
  virtual ~TSiteFacet() = default;
  TSiteFacet(const TSiteFacet&) = delete;
  TSiteFacet& operator=(const TSiteFacet&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return FOwner.SiteQueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return FOwner.SiteAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return FOwner.SiteRelease(); }

 protected:
  TovOleControl& FOwner;
};

class TClientSiteFacet final : public TSiteFacet<IOleClientSite> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
};

class TControlSiteFacet final : public TSiteFacet<IOleControlSite> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** control) override;
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }
};

// Serves IOleInPlaceSite, the IOleInPlaceSiteEx methods (though not that
// interface's id) and IOleInPlaceSiteWindowless.
class TInPlaceSiteFacet final : public TSiteFacet<IOleInPlaceSiteWindowless> {
 public:
  using TSiteFacet::TSiteFacet;
  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override;
  // IOleInPlaceSiteEx
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestUIActivate() override { return S_OK; }
  // IOleInPlaceSiteWindowless
  HRESULT STDMETHODCALLTYPE CanWindowlessActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCapture() override;
  HRESULT STDMETHODCALLTYPE SetCapture(BOOL capture) override;
  HRESULT STDMETHODCALLTYPE GetFocus() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetFocus(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDC(LPCRECT rect, DWORD flags, HDC* dc) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
  HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT rect, BOOL erase) override;
  HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN region, BOOL erase) override;
  HRESULT STDMETHODCALLTYPE ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT rect) override;
  HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The plain IOleInPlaceSite: the windowless site's methods, except that its
// GetWindow fails.
class TPlainInPlaceSiteFacet final : public TSiteFacet<IOleInPlaceSite> {
 public:
  TPlainInPlaceSiteFacet(TovOleControl& Owner, TInPlaceSiteFacet& Site) : TSiteFacet(Owner), FSite(Site) {}
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window) *window = nullptr;
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return FSite.CanInPlaceActivate(); }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return FSite.OnInPlaceActivate(); }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return FSite.OnUIActivate(); }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, RECT* p, RECT* c,
                                             OLEINPLACEFRAMEINFO* i) override {
    return FSite.GetWindowContext(f, d, p, c, i);
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE s) override { return FSite.Scroll(s); }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override { return FSite.OnUIDeactivate(undoable); }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return FSite.OnInPlaceDeactivate(); }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return FSite.DiscardUndoState(); }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return FSite.DeactivateAndUndo(); }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override { return FSite.OnPosRectChange(rect); }

 private:
  TInPlaceSiteFacet& FSite;
};

// Serves IOleInPlaceFrame.
class TInPlaceFrameFacet final : public TSiteFacet<IOleInPlaceFrame> {
 public:
  using TSiteFacet::TSiteFacet;
  // The frame reports no window but succeeds.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override;
  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

// Serves IOleInPlaceUIWindow and IOleWindow: the frame's methods, except
// that GetWindow fails.
class TUIWindowFacet final : public TSiteFacet<IOleInPlaceUIWindow> {
 public:
  TUIWindowFacet(TovOleControl& Owner, TInPlaceFrameFacet& Frame) : TSiteFacet(Owner), FFrame(Frame) {}
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT r) override { return FFrame.GetBorder(r); }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS b) override { return FFrame.RequestBorderSpace(b); }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS b) override { return FFrame.SetBorderSpace(b); }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* o, LPCOLESTR n) override {
    return FFrame.SetActiveObject(o, n);
  }

 private:
  TInPlaceFrameFacet& FFrame;
};

class TAmbientDispatchFacet final : public TSiteFacet<IDispatch> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override;
};

class TPropertyNotifyFacet final : public TSiteFacet<IPropertyNotifySink> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override;
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID id) override;
};

// Whatever service is asked for, the answer is the host's own interface.
class TServiceProviderFacet final : public TSiteFacet<IServiceProvider> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE QueryService(REFGUID, REFIID iid, void** out) override {
    return FOwner.SiteQueryInterface(iid, out);
  }
};

// The moniker the bind host hands out is the host itself: only
// BindToStorage does anything (it serves the host's resolved name); the rest
// answer E_NOTIMPL, clearing first the outputs that would carry a new
// interface.
class TMonikerFacet final : public TSiteFacet<IMoniker> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
  // The out-parameter is never written: the bytes go to the callback.
  HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx* context, IMoniker*, REFIID, void**) override {
    return FOwner.BindMonikerToStorage(context);
  }
  HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) override {
    return Cleared(reduced);
  }
  HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker** composite) override { return Cleared(composite); }
  HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** enumerator) override { return Cleared(enumerator); }
  HRESULT STDMETHODCALLTYPE IsEqual(IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Hash(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Inverse(IMoniker** inverse) override { return Cleared(inverse); }
  HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker** prefix) override { return Cleared(prefix); }
  HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker** relative) override { return Cleared(relative); }
  // The moniker has no display name.
  HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker** out) override {
    return Cleared(out);
  }
  HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }

 private:
  template <class T>
  static HRESULT Cleared(T** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

class TParseDisplayNameFacet final : public TSiteFacet<IParseDisplayName> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace foliant::flashhost
