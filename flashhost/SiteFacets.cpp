#include "flashhost/SiteFacets.h"

#include <cmath>

#include "base/ScreenMetrics.h"
#include "ui/WinControl.h"

namespace foliant::flashhost {

namespace {
constexpr RECT kUnlimitedClip{0, 0, 32767, 32767};

HWND ParentWindow(const TovOleControl& host) {
  return host.Parent() && host.Parent()->HandleAllocated() ? host.Parent()->Handle() : nullptr;
}
}  // namespace

// ---- IOleClientSite ---------------------------------------------------------

HRESULT TClientSiteFacet::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT TClientSiteFacet::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT TClientSiteFacet::RequestNewObjectLayout() { return FOwner.RequestNewObjectLayout(); }

// ---- IOleControlSite --------------------------------------------------------

HRESULT TControlSiteFacet::GetExtendedControl(IDispatch** control) {
  if (control) *control = nullptr;
  return E_NOTIMPL;
}

HRESULT TControlSiteFacet::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) {
  const int ppi = ScreenPixelsPerInch();
  if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
    container->x = static_cast<float>(MulDiv(himetric->x, ppi, 2540));
    container->y = static_cast<float>(MulDiv(himetric->y, ppi, 2540));
  } else {
    // Rounded half to even, as the system rounds.
    himetric->x = static_cast<LONG>(std::nearbyint(static_cast<double>(container->x) * 2540 / ppi));
    himetric->y = static_cast<LONG>(std::nearbyint(static_cast<double>(container->y) * 2540 / ppi));
  }
  return S_OK;
}

// ---- IOleInPlaceSiteWindowless ----------------------------------------------

// The control learns a window only once after each right-button press that
// was offered to it: the owner of its own context menu. Every other request
// hears that the host has no window.
HRESULT TInPlaceSiteFacet::GetWindow(HWND* window) {
  HWND answer = nullptr;
  if (FOwner.FPopupPending) {
    answer = ParentWindow(FOwner);
    FOwner.FPopupPending = false;
  }
  if (window) *window = answer;
  return answer ? S_OK : E_FAIL;
}

HRESULT TInPlaceSiteFacet::OnInPlaceActivate() {
  if (!FOwner.FOleObject) return S_OK;
  FOwner.FOleObject.As(&FOwner.FInPlaceObject);
  FOwner.FOleObject.As(&FOwner.FInPlaceActiveObject);
  FOwner.FOleObject.As(&FOwner.FWindowlessObject);
  FOwner.FOleObject.As(&FOwner.FViewObject);
  return S_OK;
}

HRESULT TInPlaceSiteFacet::OnInPlaceActivateEx(BOOL*, DWORD) { return OnInPlaceActivate(); }

HRESULT TInPlaceSiteFacet::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) {
  if (frame) {
    *frame = FOwner.FInPlaceFrame.get();
    (*frame)->AddRef();
  }
  if (document) *document = nullptr;
  if (position) *position = FOwner.BoundsRect();
  if (clip) *clip = kUnlimitedClip;
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = nullptr;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT TInPlaceSiteFacet::OnUIDeactivate(BOOL) {
  FOwner.FInPlaceFrame->SetMenu(nullptr, nullptr, nullptr);
  return S_OK;
}

HRESULT TInPlaceSiteFacet::OnInPlaceDeactivate() {
  FOwner.FInPlaceActiveObject.Reset();
  FOwner.FInPlaceObject.Reset();
  FOwner.FWindowlessObject.Reset();
  FOwner.FViewObject.Reset();
  return S_OK;
}

HRESULT TInPlaceSiteFacet::DeactivateAndUndo() {
  if (FOwner.FInPlaceObject) FOwner.FInPlaceObject->UIDeactivate();
  return S_OK;
}

HRESULT TInPlaceSiteFacet::OnPosRectChange(LPCRECT rect) {
  // The control may ask; the host's own bounds stay as they are.
  if (FOwner.FInPlaceObject) FOwner.FInPlaceObject->SetObjectRects(rect, &kUnlimitedClip);
  return S_OK;
}

HRESULT TInPlaceSiteFacet::GetCapture() { return FOwner.FCaptured ? S_OK : S_FALSE; }

HRESULT TInPlaceSiteFacet::SetCapture(BOOL capture) {
  // Only what GetCapture reports changes; the system's capture is the
  // parent's business.
  if (ParentWindow(FOwner)) FOwner.FCaptured = capture != FALSE;
  return S_OK;
}

HRESULT TInPlaceSiteFacet::GetDC(LPCRECT, DWORD, HDC* dc) {
  if (!dc) return E_POINTER;
  *dc = nullptr;
  HWND parent = ParentWindow(FOwner);
  if (!parent) return E_FAIL;
  // A context of the parent window with its origin at the host's top-left
  // corner, clipped to the host.
  HDC context = ::GetDC(parent);
  ui::MoveWindowOrg(context, FOwner.Left(), FOwner.Top());
  IntersectClipRect(context, 0, 0, FOwner.Width(), FOwner.Height());
  *dc = context;
  return S_OK;
}

HRESULT TInPlaceSiteFacet::ReleaseDC(HDC dc) {
  ::ReleaseDC(ParentWindow(FOwner), dc);
  return S_OK;
}

HRESULT TInPlaceSiteFacet::InvalidateRect(LPCRECT, BOOL) {
  if (FOwner.Parent()) FOwner.Invalidate();
  return S_OK;
}

HRESULT TInPlaceSiteFacet::InvalidateRgn(HRGN, BOOL) {
  if (FOwner.Parent()) FOwner.Invalidate();
  return S_OK;
}

HRESULT TInPlaceSiteFacet::AdjustRect(LPRECT rect) {
  if (rect) *rect = FOwner.ClientRect();
  return S_OK;
}

HRESULT TInPlaceSiteFacet::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const LRESULT answer = FOwner.HandBack(msg, wParam, lParam);
  if (result) *result = answer;
  return S_OK;
}

// ---- IOleInPlaceFrame and IOleInPlaceUIWindow -------------------------------

HRESULT TInPlaceFrameFacet::GetWindow(HWND* window) {
  if (window) *window = nullptr;
  return S_OK;
}

HRESULT TInPlaceFrameFacet::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  FOwner.FInPlaceActiveObject = object;
  return S_OK;
}

// The forms of this program carry no menus, so there is nothing to merge.
HRESULT TInPlaceFrameFacet::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }

HRESULT TInPlaceFrameFacet::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }

HRESULT TInPlaceFrameFacet::RemoveMenus(HMENU shared) {
  while (shared && GetMenuItemCount(shared) > 0) RemoveMenu(shared, 0, MF_BYPOSITION);
  return S_OK;
}

HRESULT TUIWindowFacet::GetWindow(HWND* window) {
  if (window) *window = nullptr;
  return E_FAIL;
}

// ---- IDispatch: ambient properties -------------------------------------------

HRESULT TAmbientDispatchFacet::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT TAmbientDispatchFacet::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT TAmbientDispatchFacet::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                      EXCEPINFO*, UINT*) {
  return AnswerAmbientProperty(id, flags, result, static_cast<IAmbientSource&>(FOwner));
}

// ---- IPropertyNotifySink ----------------------------------------------------

HRESULT TPropertyNotifyFacet::OnChanged(DISPID id) { return FOwner.OnChanged(id); }

HRESULT TPropertyNotifyFacet::OnRequestEdit(DISPID id) { return FOwner.OnRequestEdit(id); }

}  // namespace foliant::flashhost
