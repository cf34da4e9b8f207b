#include "movie/binding/BindHostFacet.h"

#include <wrl/client.h>

#include "movie/FlashPlayer.h"

namespace foliant::movie::binding {

using Microsoft::WRL::ComPtr;

HRESULT TBindHostFacet::CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker, DWORD) {
  if (!moniker) return E_POINTER;
  ComPtr<IBindCtx> heldContext(context);
  *moniker = nullptr;
  if (FAILED(FOwner.SiteQueryInterface(IID_IMoniker, reinterpret_cast<void**>(moniker)))) return E_FAIL;
  if (!FPlayer.ResolveMonikerName(name ? name : L"")) {
    (*moniker)->Release();
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  return S_OK;
}

HRESULT TBindHostFacet::MonikerBindToStorage(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                             REFIID, void**) {
  ComPtr<IMoniker> m(moniker);
  ComPtr<IBindCtx> c(context);
  ComPtr<IBindStatusCallback> b(callback);
  return S_OK;
}

HRESULT TBindHostFacet::MonikerBindToObject(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                            REFIID, void**) {
  ComPtr<IMoniker> m(moniker);
  ComPtr<IBindCtx> c(context);
  ComPtr<IBindStatusCallback> b(callback);
  return S_OK;
}

}  // namespace foliant::movie::binding
