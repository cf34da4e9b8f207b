#pragma once
// The player's IBindHost: every name the control binds is resolved by the
// player into the host's FUrl, and the host itself is the moniker.

#include <urlmon.h>

#include "flashhost/SiteFacets.h"

namespace foliant::movie {
class TovFlashPlayer;
}

namespace foliant::movie::binding {

class TBindHostFacet final : public flashhost::TSiteFacet<IBindHost> {
 public:
  TBindHostFacet(flashhost::TovOleControl& Owner, TovFlashPlayer& Player) : TSiteFacet(Owner), FPlayer(Player) {}

  HRESULT STDMETHODCALLTYPE CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker,
                                          DWORD reserved) noexcept override;
  // Nothing is bound by these; the arguments are only held for the call.
  HRESULT STDMETHODCALLTYPE MonikerBindToStorage(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                                 REFIID, void**) noexcept override;
  HRESULT STDMETHODCALLTYPE MonikerBindToObject(IMoniker* moniker, IBindCtx* context, IBindStatusCallback* callback,
                                                REFIID, void**) noexcept override;

 private:
  TovFlashPlayer& FPlayer;
};

}  // namespace foliant::movie::binding
