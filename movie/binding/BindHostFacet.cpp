/*
 * Turns a name the control asks for into a moniker that can deliver it later. CreateMoniker has
 * the binder resolve the name at once, then packs the resulting target and the binder into a new
 * moniker, so no bytes move until that moniker is bound. The two MonikerBind methods share one
 * helper and deliver nothing.
 */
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
    // A null name is resolved as an empty one. No target means a refusal; an empty target is still
    // a target and gets its moniker.
    std::optional<TBindTarget> target = FBinder->Resolve(name ? name : L"");
    if (!target) return E_NOTIMPL;
    *moniker = NewBindMoniker(FBinder, std::move(*target)).Detach();
    return S_OK;
  });
}

namespace {

// The control binds the monikers itself: the host takes its references on
// what it is given, lets go of them, writes nothing and answers S_OK.
HRESULT BindsNothing(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback) {
  // These references last just for the call and are released on return.
  const ComPtr<IMoniker> heldMoniker(moniker);
  const ComPtr<IBindCtx> heldContext(context);
  const ComPtr<IBindStatusCallback> heldCallback(callback);
  return S_OK;
}

}  // namespace

HRESULT TBindHostFacet::MonikerBindToStorage(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                             REFIID, void**) noexcept {
  return BindsNothing(moniker, context, callback);
}

HRESULT TBindHostFacet::MonikerBindToObject(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                            REFIID, void**) noexcept {
  return BindsNothing(moniker, context, callback);
}

}  // namespace foliant::movie::binding
