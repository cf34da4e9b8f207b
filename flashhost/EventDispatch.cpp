/*
 * Receives the control's events and passes them to the host, stock events by one route and the
 * rest by another.
 */
#include "flashhost/EventDispatch.h"

#include <olectl.h>

#include "flashhost/ComBoundary.h"

namespace foliant::flashhost {

HRESULT TEventDispatch::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  // The event interface is answered with the same IDispatch pointer, since its events arrive
  // through Invoke.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == FHost.EventInterfaceId()) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT TEventDispatch::GetTypeInfoCount(UINT* count) noexcept {
  if (count) *count = 0;
  return S_OK;
}

HRESULT TEventDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT TEventDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                               UINT*) noexcept {
  // Stock ids are negative: DISPID_MOUSEUP is -607 and DISPID_CLICK -600, so mouse up is the lower
  // bound.
  return ComEntry([&] {
    // Stock events (click to mouse up) take the host's own input path.
    if (id >= DISPID_MOUSEUP && id <= DISPID_CLICK)
      FHost.FireStockEvent(id, params);
    else
      FHost.FireEvent(id, params);
    return S_OK;
  });
}

}  // namespace foliant::flashhost
