#pragma once
// The player's IBindHost: every name the control binds is resolved by the
// player's binder, and the control gets a moniker of its own for it.

#include <urlmon.h>

#include <memory>

#include "flashhost/SiteFacets.h"
#include "movie/binding/MovieBinder.h"

namespace foliant::movie::binding {

class TBindHostFacet final : public flashhost::TSiteFacet<IBindHost> {
 public:
  TBindHostFacet(flashhost::ISiteHost& Owner, std::shared_ptr<TMovieBinder> Binder)
      : TSiteFacet(Owner), FBinder(std::move(Binder)) {}

  HRESULT STDMETHODCALLTYPE CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker,
                                          DWORD reserved) noexcept override;
  // The host binds nothing itself: the control binds the moniker it got
  // from CreateMoniker. Both answer E_NOTIMPL with the output null.
  HRESULT STDMETHODCALLTYPE MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                                 void** out) noexcept override;
  HRESULT STDMETHODCALLTYPE MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                                void** out) noexcept override;

 private:
  const std::shared_ptr<TMovieBinder> FBinder;
};

}  // namespace foliant::movie::binding
