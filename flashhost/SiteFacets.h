/*
 * Gives the control a separate object for each site interface while the host stays the single COM
 * identity behind them. TSiteFacet sends the IUnknown methods to ISiteHost; the derived classes
 * add their own interface, answering simple calls inline with a fixed code and passing the others
 * on. Two facets are thin fronts for another one: the plain in-place site for the windowless site,
 * and the UI window for the frame. The facets refer to the host and to each other by uncounted
 * references, so the objects behind these must outlive every use of a facet.
 */
#pragma once
// The site interfaces of TovOleControl, one small facet each. Every facet
// hands IUnknown to its host, so that all of them are one COM object to the
// control; what differs between them is only their own methods (notably the
// several GetWindow methods, which answer differently). What a facet needs
// of the host it asks through ISiteHost.

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>
#include <servprov.h>

#include "flashhost/AmbientProperties.h"
#include "flashhost/ComBoundary.h"
#include "flashhost/SiteHost.h"

namespace foliant::flashhost {

// The base of all facets. Interface is the one COM interface the facet implements, and its
// IUnknown part is answered here once for all of them.
template <class Interface>
class TSiteFacet : public Interface {
 public:
  // Stores the reference without counting it; the host must exist for as long as the facet is
  // called.
  explicit TSiteFacet(ISiteHost& Owner) : FOwner(Owner) {}
  virtual ~TSiteFacet() = default;
  // The control holds the facet's own address as its interface pointer, so a facet is not to be
  // copied.
  TSiteFacet(const TSiteFacet&) = delete;
  TSiteFacet& operator=(const TSiteFacet&) = delete;

  // The host decides, so the same interface id gets the same answer from whichever facet is asked.
  // COM requires this, above all for IUnknown, by which the control may compare identities.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    return FOwner.SiteQueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return FOwner.SiteAddRef(); }
  // Never deletes the facet, even when the count returned is zero; references taken through
  // different facets all land in the one count.
  ULONG STDMETHODCALLTYPE Release() noexcept override { return FOwner.SiteRelease(); }

 protected:
  ISiteHost& FOwner;
};

// The basic site. It offers neither a moniker nor a container; of its methods only
// RequestNewObjectLayout reaches the host.
class TClientSiteFacet final : public TSiteFacet<IOleClientSite> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE SaveObject() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) noexcept override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) noexcept override;
  // There is nothing to bring into view here, so the request is simply accepted.
  HRESULT STDMETHODCALLTYPE ShowObject() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() noexcept override;
};

// Only TransformCoords does work; the rest answer E_NOTIMPL, and GetExtendedControl also nulls its
// output.
class TControlSiteFacet final : public TSiteFacet<IOleControlSite> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** control) noexcept override;
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) noexcept override;
  // The site takes no keystrokes on the control's behalf.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() noexcept override { return E_NOTIMPL; }
};

// Serves IOleInPlaceSite, the IOleInPlaceSiteEx methods (though not that
// interface's id) and IOleInPlaceSiteWindowless.
class TInPlaceSiteFacet final : public TSiteFacet<IOleInPlaceSiteWindowless> {
 public:
  // Frame is the object GetWindowContext hands out, so it must belong to the same host: its AddRef
  // has to reach the same count as this facet's.
  TInPlaceSiteFacet(ISiteHost& Owner, IOleInPlaceFrame& Frame) : TSiteFacet(Owner), FFrame(Frame) {}
  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) noexcept override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) noexcept override { return S_OK; }
  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() noexcept override;
  // Accepted without telling the host. The host hears of activation through OnInPlaceActivate, and
  // of the active object through the frame's SetActiveObject.
  HRESULT STDMETHODCALLTYPE OnUIActivate() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) noexcept override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) noexcept override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() noexcept override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() noexcept override { return E_NOTIMPL; }
  // Ends in the host's UIDeactivateControl, a different call from the InPlaceDeactivated that
  // OnInPlaceDeactivate makes.
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() noexcept override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) noexcept override;
  // IOleInPlaceSiteEx
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) noexcept override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestUIActivate() noexcept override { return S_OK; }
  // IOleInPlaceSiteWindowless
  HRESULT STDMETHODCALLTYPE CanWindowlessActivate() noexcept override { return S_OK; }
  // Reports what the host holds as the capture; SetCapture changes it through the same host, so no
  // copy is kept here.
  HRESULT STDMETHODCALLTYPE GetCapture() noexcept override;
  HRESULT STDMETHODCALLTYPE SetCapture(BOOL capture) noexcept override;
  // By the interface's contract S_OK means that the control has the focus. The answer is fixed and
  // does not depend on earlier SetFocus calls.
  HRESULT STDMETHODCALLTYPE GetFocus() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetFocus(BOOL) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDC(LPCRECT rect, DWORD flags, HDC* dc) noexcept override;
  // Does nothing, because GetDC lends the host's canvas and gives no ownership away.
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) noexcept override;
  HRESULT STDMETHODCALLTYPE InvalidateRect(LPCRECT rect, BOOL erase) noexcept override;
  HRESULT STDMETHODCALLTYPE InvalidateRgn(HRGN region, BOOL erase) noexcept override;
  HRESULT STDMETHODCALLTYPE ScrollRect(INT, INT, LPCRECT, LPCRECT) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AdjustRect(LPRECT rect) noexcept override;
  HRESULT STDMETHODCALLTYPE OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result) noexcept override;

 private:
  // Handed to the control by GetWindowContext and told to drop its menu by OnUIDeactivate.
  IOleInPlaceFrame& FFrame;
};

// The plain IOleInPlaceSite: the windowless site's methods, except that its
// GetWindow fails.
class TPlainInPlaceSiteFacet final : public TSiteFacet<IOleInPlaceSite> {
 public:
  // Site must be the windowless facet of the same host, since the calls passed on to it act on
  // that facet's owner.
  TPlainInPlaceSiteFacet(ISiteHost& Owner, TInPlaceSiteFacet& Site) : TSiteFacet(Owner), FSite(Site) {}
  // Must not be passed on to FSite: that would reach TakePopupOwner and use up the one answer
  // meant for the control's context menu.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) noexcept override {
    if (window) *window = nullptr;
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() noexcept override { return FSite.CanInPlaceActivate(); }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() noexcept override { return FSite.OnInPlaceActivate(); }
  HRESULT STDMETHODCALLTYPE OnUIActivate() noexcept override { return FSite.OnUIActivate(); }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, RECT* p, RECT* c,
                                             OLEINPLACEFRAMEINFO* i) noexcept override {
    // FSite already adds the reference for the frame it hands out; another one here would never be
    // released.
    return FSite.GetWindowContext(f, d, p, c, i);
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE s) noexcept override { return FSite.Scroll(s); }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) noexcept override { return FSite.OnUIDeactivate(undoable); }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() noexcept override { return FSite.OnInPlaceDeactivate(); }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() noexcept override { return FSite.DiscardUndoState(); }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() noexcept override { return FSite.DeactivateAndUndo(); }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) noexcept override { return FSite.OnPosRectChange(rect); }

 private:
  // Does the work for this interface, so a change to one of its methods that are called here
  // changes both sites.
  TInPlaceSiteFacet& FSite;
};

// Serves IOleInPlaceFrame.
class TInPlaceFrameFacet final : public TSiteFacet<IOleInPlaceFrame> {
 public:
  using TSiteFacet::TSiteFacet;
  // The frame reports no window but succeeds.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) noexcept override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) noexcept override { return S_OK; }
  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) noexcept override { return INPLACE_E_NOTOOLSPACE; }
  // Refuses room for toolbars, as GetBorder does, so the control has no border space to negotiate.
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) noexcept override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) noexcept override { return E_NOTIMPL; }
  // A null object is passed on as well and clears the active object; the name is dropped.
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) noexcept override;
  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) noexcept override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) noexcept override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) noexcept override;
  // The text is discarded, as no status bar is kept here.
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) noexcept override { return S_OK; }
  // S_FALSE says that the frame did not use the key. It is a success code, so a caller must
  // compare with S_OK.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) noexcept override { return S_FALSE; }
};

// Serves IOleInPlaceUIWindow and IOleWindow: the frame's methods, except
// that GetWindow fails.
class TUIWindowFacet final : public TSiteFacet<IOleInPlaceUIWindow> {
 public:
  // Frame supplies the border and active-object answers, while the COM identity still comes from
  // Owner.
  TUIWindowFacet(ISiteHost& Owner, TInPlaceFrameFacet& Frame) : TSiteFacet(Owner), FFrame(Frame) {}
  // This differing answer is why the frame facet cannot stand in here, although IOleInPlaceFrame
  // derives from IOleInPlaceUIWindow.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) noexcept override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT r) noexcept override { return FFrame.GetBorder(r); }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS b) noexcept override {
    return FFrame.RequestBorderSpace(b);
  }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS b) noexcept override { return FFrame.SetBorderSpace(b); }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* o, LPCOLESTR n) noexcept override {
    // An object set here or on the frame ends in the same host call, so the host does not learn
    // which of the two was used.
    return FFrame.SetActiveObject(o, n);
  }

 private:
  TInPlaceFrameFacet& FFrame;
};

// Lets the control read ambient properties. Owner gives the COM identity and Source the values, so
// the two may be different objects.
class TAmbientDispatchFacet final : public TSiteFacet<IDispatch> {
 public:
  TAmbientDispatchFacet(ISiteHost& Owner, IAmbientSource& Source) : TSiteFacet(Owner), FSource(Source) {}
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override;
  // Names are not resolved, so the control must call Invoke with the numeric ids it already knows.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) noexcept override;

 private:
  // Read by AnswerAmbientProperty during Invoke; no value is cached in the facet.
  IAmbientSource& FSource;
};

// Passes both notifications to the host together with the property's id, and returns the host's
// own result.
class TPropertyNotifyFacet final : public TSiteFacet<IPropertyNotifySink> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) noexcept override;
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID id) noexcept override;
};

// Whatever service is asked for, the answer is the host's own interface.
class TServiceProviderFacet final : public TSiteFacet<IServiceProvider> {
 public:
  using TSiteFacet::TSiteFacet;
  // The service id plays no part: the result, failure included, is that of QueryInterface with the
  // same interface id.
  HRESULT STDMETHODCALLTYPE QueryService(REFGUID, REFIID iid, void** out) noexcept override {
    return FOwner.SiteQueryInterface(iid, out);
  }
};

// Present so that the interface can be answered, but it parses no names: the moniker is null and
// the result E_NOTIMPL.
class TParseDisplayNameFacet final : public TSiteFacet<IParseDisplayName> {
 public:
  using TSiteFacet::TSiteFacet;
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker** out) noexcept override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace foliant::flashhost
