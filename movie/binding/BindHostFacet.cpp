#include "movie/binding/BindHostFacet.h"

#include <wrl/client.h>

#include "flashhost/ComBoundary.h"
#include "movie/binding/BindMoniker.h"

namespace foliant::movie::binding {

using Microsoft::WRL::ComPtr;

HRESULT TBindHostFacet::CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker, DWORD) noexcept {
  if (!moniker) return E_POINTER;
  *moniker = nullptr;
  return flashhost::ComEntry([&] {
    const ComPtr<IBindCtx> heldContext(context);
    std::optional<TBindTarget> target = FBinder->Resolve(name ? name : L"");
    if (!target) return E_NOTIMPL;
    *moniker = NewBindMoniker(FBinder, std::move(*target)).Detach();
    return S_OK;
  });
}

HRESULT TBindHostFacet::MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                             void** out) noexcept {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT TBindHostFacet::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                            void** out) noexcept {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace foliant::movie::binding
