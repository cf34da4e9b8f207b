// Windowless in-place activity of the stand-in control: drawing, the object
// rectangle, window messages, and the connection points.
#include <olectl.h>
#include <windowsx.h>

#include <cstdio>

#include "standin/ComEntry.h"
#include "standin/StandinControl.h"
#include "standin/StandinIds.h"

namespace standin {
namespace {

// The widest result is 0x with 16 digits and a terminator, 19 characters, which fits.
// WM_LBUTTONDOWN shows as 0x201.
std::string Hex(UINT_PTR value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// The range takes in the wheel messages, but not WM_SETCURSOR or the non-client mouse messages.
bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

}  // namespace

// --- IViewObject2

STDMETHODIMP TViewFacet::Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC drawDC, LPCRECTL bounds,
                              LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) noexcept {
  return ComEntry([&]() -> HRESULT {
    // Copied field by field because RectText and the clipping work on a RECT, while the caller
    // passes a RECTL.
    RECT boundsRect{};
    if (bounds) boundsRect = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    if (HRESULT hr = Control.Call("IViewObject::Draw", std::to_string(aspect) + " " + std::to_string(index) + " " +
                                                           (drawDC ? "dc" : "null") + " " +
                                                           RectText(bounds ? &boundsRect : nullptr));
        FAILED(hr))
      return hr;
    // The aspect and the device context are judged after the record line, so a refused draw can
    // still be seen in the record.
    if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_TRANSPARENT) return DV_E_DVASPECT;
    if (!drawDC) return E_INVALIDARG;
    // In place, the stage always sits in the object rectangle and paints
    // nothing outside it; given bounds then only limit where it may paint.
    // Out of place the bounds are the rectangle to draw into. Everything is
    // in the DC's logical coordinates, so a shifted window origin moves it.
    RECT target;
    if (Control.InPlaceSite) target = Control.ObjectRect;
    else if (bounds) target = boundsRect;
    else return E_INVALIDARG;
    // Clipping changes the caller's device context, so its state is saved here and put back after
    // painting.
    const int saved = SaveDC(drawDC);
    // Intersecting can only narrow the region, so clipping set by the caller still holds. With an
    // object rectangle of (0,0,200,100) and bounds of (50,0,300,100), painting is confined to
    // (50,0,200,100), while the stage is still laid out in the full object rectangle.
    IntersectClipRect(drawDC, target.left, target.top, target.right, target.bottom);
    if (bounds) IntersectClipRect(drawDC, boundsRect.left, boundsRect.top, boundsRect.right, boundsRect.bottom);
    Control.Stage.Draw(drawDC, target, Control.IsTransparent());
    // Zero means SaveDC failed and there is no state to go back to.
    if (saved) RestoreDC(drawDC, saved);
    return S_OK;
  });
}

STDMETHODIMP TViewFacet::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) noexcept {
  return ComEntry([&]() -> HRESULT {
    // Cleared before the call is recorded, so that the caller finds null even when a chosen
    // failure is returned. The other methods here with output pointers that they answer with
    // nothing do the same.
    if (colors) *colors = nullptr;
    if (HRESULT hr = Control.Call("IViewObject::GetColorSet"); FAILED(hr)) return hr;
    // S_FALSE is a success code: the question was understood, but there is no palette to give.
    return S_FALSE;
  });
}

STDMETHODIMP TViewFacet::Freeze(DWORD aspect, LONG, void*, DWORD* freeze) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (freeze) *freeze = 0;
    if (HRESULT hr = Control.Call("IViewObject::Freeze", std::to_string(aspect)); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TViewFacet::Unfreeze(DWORD freeze) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IViewObject::Unfreeze", std::to_string(freeze)); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TViewFacet::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink*) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IViewObject::SetAdvise", std::to_string(aspects) + " " + std::to_string(flags));
        FAILED(hr))
      return hr;
    // The sink is not kept, so a host gets no view change notices through this interface.
    return E_NOTIMPL;
  });
}

STDMETHODIMP TViewFacet::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (aspects) *aspects = 0;
    if (flags) *flags = 0;
    if (sink) *sink = nullptr;
    if (HRESULT hr = Control.Call("IViewObject::GetAdvise"); FAILED(hr)) return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TViewFacet::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) noexcept {
  return ComEntry([&]() -> HRESULT {
    // The order decides the answer when several things are wrong: a failure from Call comes first,
    // then the null pointer, then the aspect. Content and transparent share one extent.
    if (HRESULT hr = Control.Call("IViewObject2::GetExtent", std::to_string(aspect)); FAILED(hr)) return hr;
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_TRANSPARENT) return DV_E_DVASPECT;
    *size = Control.Extent;
    return S_OK;
  });
}

// --- IOleInPlaceObjectWindowless

STDMETHODIMP TInPlaceObjectFacet::GetWindow(HWND* window) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (window) *window = nullptr;
    if (HRESULT hr = Control.Call("IOleInPlaceObject::GetWindow"); FAILED(hr)) return hr;
    return E_FAIL;  // windowless: there is none
  });
}

STDMETHODIMP TInPlaceObjectFacet::ContextSensitiveHelp(BOOL enter) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceObject::ContextSensitiveHelp", enter ? "true" : "false"); FAILED(hr))
      return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TInPlaceObjectFacet::InPlaceDeactivate() noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceObject::InPlaceDeactivate"); FAILED(hr)) return hr;
    // A failure returned by Call above leaves the control active in place.
    Control.DeactivateInPlace();
    return S_OK;
  });
}

STDMETHODIMP TInPlaceObjectFacet::UIDeactivate() noexcept {
  // Nothing is changed here; the host gets whatever Call answers.
  return ComEntry([&] { return Control.Call("IOleInPlaceObject::UIDeactivate"); });
}

STDMETHODIMP TInPlaceObjectFacet::SetObjectRects(LPCRECT position, LPCRECT clip) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceObject::SetObjectRects", RectText(position) + " " + RectText(clip));
        FAILED(hr))
      return hr;
    if (!position) return E_POINTER;
    Control.ObjectRect = *position;
    // Without a clip rectangle the whole object counts as visible.
    Control.ClipRect = clip ? *clip : *position;
    // Both rectangles are stored before the site is asked, so a site that calls back into the
    // control from OnPosRectChange meets the new ones. The site is handed a local copy, not the
    // caller's pointer.
    if (Control.AskPosRect && Control.InPlaceSite) {
      const RECT asked = *position;
      Control.NestedSiteCall([&] { Control.InPlaceSite->OnPosRectChange(&asked); });
    }
    return S_OK;
  });
}

STDMETHODIMP TInPlaceObjectFacet::ReactivateAndUndo() noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceObject::ReactivateAndUndo"); FAILED(hr)) return hr;
    return INPLACE_E_NOTUNDOABLE;
  });
}

// Works in a fixed order: record the message, optionally hand one back to the site, note the
// pointer, then answer. S_OK claims the message as handled, while S_FALSE leaves it to the site's
// default handling.
STDMETHODIMP TInPlaceObjectFacet::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT* result) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceObjectWindowless::OnWindowMessage",
                                  Hex(message) + " " + Hex(wParam) + " " + Hex(UINT_PTR(lParam)));
        FAILED(hr))
      return hr;
    if (result) *result = 0;
    // HandBacks maps an incoming message to the one passed to the site's default handling, with
    // the same parameters. The site's answer is dropped, and the incoming message is still handled
    // below as usual.
    if (const auto back = Control.HandBacks.find(message); back != Control.HandBacks.end() && Control.InPlaceSite) {
      const UINT handedBack = back->second;
      Control.NestedSiteCall([&] {
        LRESULT answer = 0;
        Control.InPlaceSite->OnDefWindowMessage(handedBack, wParam, lParam, &answer);
      });
    }
    // Wheel messages carry screen coordinates; every other mouse message
    // the place in the site's window.
    if (IsMouseMessage(message) && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL)
      Control.Pointer = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The pointer is brought up to date before this point. WM_SETCURSOR carries no coordinates, so
    // its case relies on the place left by the last mouse message; that place is read as signed,
    // so a low word of 0xFFFB means -5, left of the window.
    switch (message) {
      case WM_SETCURSOR:
        // Over the stage the hand; elsewhere the site chooses.
        if (!Control.PointerOverContent()) return S_FALSE;
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        // TRUE is how WM_SETCURSOR says that the cursor has been set, which stops further
        // processing from replacing it.
        if (result) *result = TRUE;
        return S_OK;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
        // Focus and key messages are claimed although nothing is done with them, so the site does
        // not run its default handling for them.
        return S_OK;
      case WM_LBUTTONDOWN:
      case WM_MBUTTONDOWN:
        // Capture keeps the moves and the release coming when the pointer leaves the object during
        // a drag; the matching button-up case gives it back.
        if (Control.InPlaceSite) Control.InPlaceSite->SetCapture(TRUE);
        return S_OK;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        if (Control.InPlaceSite) Control.InPlaceSite->SetCapture(FALSE);
        return S_OK;
      case WM_RBUTTONDOWN:
        // Taken as for the other buttons, and before the menu is shown.
        if (Control.InPlaceSite) Control.InPlaceSite->SetCapture(TRUE);
        // The owner of the context menu is whatever window the site names.
        Control.ShowContextMenu();
        return S_OK;
      default:
        // Moves, double clicks and wheel messages end here and count as handled; anything that is
        // not a mouse message goes back to the site.
        return IsMouseMessage(message) ? S_OK : S_FALSE;
    }
  });
}

STDMETHODIMP TInPlaceObjectFacet::GetDropTarget(IDropTarget** target) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (target) *target = nullptr;
    if (HRESULT hr = Control.Call("IOleInPlaceObjectWindowless::GetDropTarget"); FAILED(hr)) return hr;
    // With no drop target given, nothing can be dropped on the control itself.
    return E_NOTIMPL;
  });
}

// --- IOleInPlaceActiveObject

STDMETHODIMP TActiveObjectFacet::GetWindow(HWND* window) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (window) *window = nullptr;
    if (HRESULT hr = Control.Call("IOleInPlaceActiveObject::GetWindow"); FAILED(hr)) return hr;
    // Same answer as the in-place object gives: a windowless control has no handle to return.
    return E_FAIL;
  });
}

STDMETHODIMP TActiveObjectFacet::ContextSensitiveHelp(BOOL enter) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceActiveObject::ContextSensitiveHelp", enter ? "true" : "false");
        FAILED(hr))
      return hr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP TActiveObjectFacet::TranslateAccelerator(LPMSG message) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (HRESULT hr = Control.Call("IOleInPlaceActiveObject::TranslateAccelerator",
                                  message ? Hex(message->message) : "null");
        FAILED(hr))
      return hr;
    // S_FALSE says the key was not translated, so the host goes on to dispatch the message
    // normally.
    return S_FALSE;
  });
}

STDMETHODIMP TActiveObjectFacet::OnFrameWindowActivate(BOOL activate) noexcept {
  return ComEntry([&]() -> HRESULT {
    // This and the three notices after it have no effect of their own: the argument goes into the
    // record and the result of Call is the answer.
    return Control.Call("IOleInPlaceActiveObject::OnFrameWindowActivate", activate ? "true" : "false");
  });
}

STDMETHODIMP TActiveObjectFacet::OnDocWindowActivate(BOOL activate) noexcept {
  return ComEntry([&]() -> HRESULT {
    return Control.Call("IOleInPlaceActiveObject::OnDocWindowActivate", activate ? "true" : "false");
  });
}

STDMETHODIMP TActiveObjectFacet::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow*, BOOL frameWindow) noexcept {
  return ComEntry([&]() -> HRESULT {
    return Control.Call("IOleInPlaceActiveObject::ResizeBorder",
                        RectText(border) + " " + (frameWindow ? "true" : "false"));
  });
}

STDMETHODIMP TActiveObjectFacet::EnableModeless(BOOL enable) noexcept {
  return ComEntry([&]() -> HRESULT {
    return Control.Call("IOleInPlaceActiveObject::EnableModeless", enable ? "true" : "false");
  });
}

// --- IConnectionPointContainer

STDMETHODIMP TContainerFacet::EnumConnectionPoints(IEnumConnectionPoints** points) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (points) *points = nullptr;
    if (HRESULT hr = Control.Call("IConnectionPointContainer::EnumConnectionPoints"); FAILED(hr)) return hr;
    // The points can't be listed, so a host has to ask for each by its interface id.
    return E_NOTIMPL;
  });
}

STDMETHODIMP TContainerFacet::FindConnectionPoint(REFIID riid, IConnectionPoint** point) noexcept {
  return ComEntry([&]() -> HRESULT {
    if (point) *point = nullptr;
    if (HRESULT hr = Control.Call("IConnectionPointContainer::FindConnectionPoint", InterfaceName(riid)); FAILED(hr))
      return hr;
    if (!point) return E_POINTER;
    // Two outgoing interfaces are offered, property changes and the control's events. An id
    // outside these two, IDispatch included, finds no connection point.
    TConnectionPoint* found = IsEqualIID(riid, IID_IPropertyNotifySink) ? &Control.PropertyPoint
                              : IsEqualIID(riid, kEventInterfaceId)     ? &Control.EventPoint
                                                                        : nullptr;
    if (!found) return CONNECT_E_NOCONNECTION;
    // The point passes this on to its container, so a host that holds a connection point keeps the
    // control alive and must release it.
    found->AddRef();
    *point = found;
    return S_OK;
  });
}

}  // namespace standin
