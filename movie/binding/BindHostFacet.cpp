#include "movie/binding/BindHostFacet.h"

#include <wrl/client.h>

#include "flashhost/ComBoundary.h"
#include "movie/FlashPlayer.h"

namespace foliant::movie::binding {

using Microsoft::WRL::ComPtr;

HRESULT TBindHostFacet::CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker, DWORD) noexcept {
  if (!moniker) return E_POINTER;
  *moniker = nullptr;
  return flashhost::ComEntry([&] {
    ComPtr<IBindCtx> heldContext(context);
    ComPtr<IMoniker> own;
    if (FAILED(FOwner.SiteQueryInterface(IID_PPV_ARGS(&own)))) return E_FAIL;
    if (!FPlayer.ResolveMonikerName(name ? name : L"")) return E_NOTIMPL;
    *moniker = own.Detach();
    return S_OK;
  });
}

HRESULT TBindHostFacet::MonikerBindToStorage(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                             REFIID, void**) noexcept {
  ComPtr<IMoniker> m(moniker);
  ComPtr<IBindCtx> c(context);
  ComPtr<IBindStatusCallback> b(callback);
  return S_OK;
}

HRESULT TBindHostFacet::MonikerBindToObject(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                            REFIID, void**) noexcept {
  ComPtr<IMoniker> m(moniker);
  ComPtr<IBindCtx> c(context);
  ComPtr<IBindStatusCallback> b(callback);
  return S_OK;
}

}  // namespace foliant::movie::binding
