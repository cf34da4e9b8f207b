/*
 * Carries the control's calls on its site through to the host. Methods that hand out a pointer or
 * handle null it first, then run a lambda inside ComEntry that asks FOwner, so an exception in the
 * host leaves no stale pointer behind. GetWindowContext links the facets: it gives the control the
 * frame facet, through which the active object then reaches the host. The facets hold only
 * references, so whatever must be remembered between calls is remembered by the host.
 */
#include "flashhost/SiteFacets.h"

#include <cmath>

#include "base/ScreenMetrics.h"

namespace foliant::flashhost {

namespace {
// GetWindowContext hands this out as the clip, so that for a host of ordinary size only the
// position rectangle bounds the control.
constexpr RECT kUnlimitedClip{0, 0, 32767, 32767};
}  // namespace

// ---- IOleClientSite ---------------------------------------------------------

HRESULT TClientSiteFacet::GetMoniker(DWORD, DWORD, IMoniker** moniker) noexcept {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT TClientSiteFacet::GetContainer(IOleContainer** container) noexcept {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT TClientSiteFacet::RequestNewObjectLayout() noexcept {
  return ComEntry([&] { return FOwner.RequestNewObjectLayout(); });
}

// ---- IOleControlSite --------------------------------------------------------

HRESULT TControlSiteFacet::GetExtendedControl(IDispatch** control) noexcept {
  if (control) *control = nullptr;
  return E_NOTIMPL;
}

// An inch has 2540 HIMETRIC units, so at 96 pixels per inch 2540 units are 96 pixels. Only the
// direction flag is tested; without it the conversion runs from container to HIMETRIC.
HRESULT TControlSiteFacet::TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) noexcept {
  return ComEntry([&] {
    const int ppi = ScreenPixelsPerInch();
    if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
      // MulDiv rounds to the nearest pixel: 1000 units at 96 pixels per inch are 37.8 and become
      // 38. Converting 38 back gives 1005, so a round trip is not exact.
      container->x = static_cast<float>(MulDiv(himetric->x, ppi, 2540));
      container->y = static_cast<float>(MulDiv(himetric->y, ppi, 2540));
    } else {
      // Rounded half to even, as the system rounds.
      himetric->x = static_cast<LONG>(std::nearbyint(static_cast<double>(container->x) * 2540 / ppi));
      // In the default rounding mode 36 pixels at 96 per inch are 952.5 units and become 952,
      // where MulDiv would give 953.
      himetric->y = static_cast<LONG>(std::nearbyint(static_cast<double>(container->y) * 2540 / ppi));
    }
    return S_OK;
  });
}

// ---- IOleInPlaceSiteWindowless ----------------------------------------------

// A window only for the owner of the control's context menu (see
// ISiteHost::TakePopupOwner); every other request hears that there is none.
HRESULT TInPlaceSiteFacet::GetWindow(HWND* window) noexcept {
  if (window) *window = nullptr;
  return ComEntry([&] {
    // Asking uses the answer up, so the host is asked once and the handle kept in a local for both
    // the output and the result code.
    const HWND answer = FOwner.TakePopupOwner();
    if (window) *window = answer;
    return answer ? S_OK : E_FAIL;
  });
}

HRESULT TInPlaceSiteFacet::OnInPlaceActivate() noexcept {
  return ComEntry([&] {
    FOwner.InPlaceActivated();
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::OnInPlaceActivateEx(BOOL*, DWORD) noexcept { return OnInPlaceActivate(); }

HRESULT TInPlaceSiteFacet::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                            RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) noexcept {
  if (frame) *frame = nullptr;
  // A null document window with S_OK is OLE's way of saying that the document window and the frame
  // are the same.
  if (document) *document = nullptr;
  return ComEntry([&] {
    if (position) *position = FOwner.SiteBounds();
    if (clip) *clip = kUnlimitedClip;
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = nullptr;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    if (frame) {
      *frame = &FFrame;
      // The control receives a reference it must release; it counts on the host's shared count,
      // not on the frame facet.
      FFrame.AddRef();
    }
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::OnUIDeactivate(BOOL) noexcept {
  return ComEntry([&] {
    // Takes any shared menu off the frame; TInPlaceFrameFacet answers this with S_OK and does
    // nothing else.
    FFrame.SetMenu(nullptr, nullptr, nullptr);
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::OnInPlaceDeactivate() noexcept {
  return ComEntry([&] {
    FOwner.InPlaceDeactivated();
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::DeactivateAndUndo() noexcept {
  return ComEntry([&] {
    FOwner.UIDeactivateControl();
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::OnPosRectChange(LPCRECT rect) noexcept {
  return ComEntry([&] {
    // A null rectangle is ignored and still answered with S_OK.
    if (rect) FOwner.PosRectRequested(*rect);
    return S_OK;
  });
}

// S_FALSE is a success code too, so a caller must compare with S_OK; SUCCEEDED would be true
// either way.
HRESULT TInPlaceSiteFacet::GetCapture() noexcept { return FOwner.Captured() ? S_OK : S_FALSE; }

HRESULT TInPlaceSiteFacet::SetCapture(BOOL capture) noexcept {
  return ComEntry([&] {
    // Any nonzero BOOL counts as true. S_OK does not prove that the capture changed, since the
    // host may leave it as it is; GetCapture tells.
    FOwner.SetCaptured(capture != FALSE);
    return S_OK;
  });
}

// The control may draw straight onto the screen: it gets the host's canvas,
// a context of the parent window with its origin at the host's top-left
// corner and clipped to the host, whatever it asks for. The canvas stays the
// host's, so releasing it does nothing.
HRESULT TInPlaceSiteFacet::GetDC(LPCRECT, DWORD, HDC* dc) noexcept {
  if (!dc) return E_POINTER;
  *dc = nullptr;
  return ComEntry([&] {
    *dc = FOwner.SiteCanvas();
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::ReleaseDC(HDC) noexcept { return S_OK; }

HRESULT TInPlaceSiteFacet::InvalidateRect(LPCRECT rect, BOOL) noexcept {
  return ComEntry([&] {
    FOwner.RepaintRect(rect);
    return S_OK;
  });
}

// The region is not looked at: repainting everything covers whatever part was meant.
HRESULT TInPlaceSiteFacet::InvalidateRgn(HRGN, BOOL) noexcept {
  return ComEntry([&] {
    FOwner.RepaintAll();
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::AdjustRect(LPRECT rect) noexcept {
  return ComEntry([&] {
    if (rect) {
      // The incoming rectangle is replaced, not intersected. Bounds of {10, 20, 110, 70} give {0,
      // 0, 100, 50}, the host's area in its own coordinates.
      const RECT bounds = FOwner.SiteBounds();
      *rect = RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    }
    return S_OK;
  });
}

HRESULT TInPlaceSiteFacet::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept {
  if (result) *result = 0;
  return ComEntry([&] {
    const LRESULT answer = FOwner.HandBack(msg, wParam, lParam);
    if (result) *result = answer;
    return S_OK;
  });
}

// ---- IOleInPlaceFrame and IOleInPlaceUIWindow -------------------------------

HRESULT TInPlaceFrameFacet::GetWindow(HWND* window) noexcept {
  if (window) *window = nullptr;
  return S_OK;
}

HRESULT TInPlaceFrameFacet::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) noexcept {
  return ComEntry([&] {
    FOwner.SetActiveObject(object);
    return S_OK;
  });
}

// The forms of this program carry no menus, so there is nothing to merge.
HRESULT TInPlaceFrameFacet::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) noexcept { return S_OK; }

HRESULT TInPlaceFrameFacet::SetMenu(HMENU, HOLEMENU, HWND) noexcept { return S_OK; }

HRESULT TInPlaceFrameFacet::RemoveMenus(HMENU shared) noexcept {
  // Position 0 is removed each time because the remaining items move down. RemoveMenu detaches
  // submenus without destroying them, as DeleteMenu would, so they stay usable by their owner. A
  // failed count is -1 and ends the loop.
  return ComEntry([&] {
    while (shared && GetMenuItemCount(shared) > 0) RemoveMenu(shared, 0, MF_BYPOSITION);
    return S_OK;
  });
}

HRESULT TUIWindowFacet::GetWindow(HWND* window) noexcept {
  if (window) *window = nullptr;
  return E_FAIL;
}

// ---- IDispatch: ambient properties -------------------------------------------

HRESULT TAmbientDispatchFacet::GetTypeInfoCount(UINT* count) noexcept {
  // Zero agrees with GetTypeInfo, which has no type information to give.
  if (count) *count = 0;
  return S_OK;
}

HRESULT TAmbientDispatchFacet::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT TAmbientDispatchFacet::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                      EXCEPINFO*, UINT*) noexcept {
  // The property is chosen by its numeric id alone; locale, arguments and the error outputs are
  // not used.
  return ComEntry([&] { return AnswerAmbientProperty(id, flags, result, FSource); });
}

// ---- IPropertyNotifySink ----------------------------------------------------

HRESULT TPropertyNotifyFacet::OnChanged(DISPID id) noexcept {
  return ComEntry([&] { return FOwner.OnChanged(id); });
}

HRESULT TPropertyNotifyFacet::OnRequestEdit(DISPID id) noexcept {
  // The host's result goes back as it is, since by the interface's contract S_FALSE refuses the
  // edit and S_OK allows it.
  return ComEntry([&] { return FOwner.OnRequestEdit(id); });
}

}  // namespace foliant::flashhost
