/*
 * Keeps a resolved target together with a weak link to its binder, and passes both to the binder's
 * Bind each time the moniker is bound.
 */
#include "movie/binding/BindMoniker.h"

#include <new>

#include "base/ComAdopt.h"
#include "flashhost/StorageMoniker.h"

namespace foliant::movie::binding {

namespace {

class TBindMoniker final : public flashhost::TStorageMoniker {
 public:
  TBindMoniker(std::weak_ptr<const TMovieBinder> Binder, TBindTarget Target)
      : FBinder(std::move(Binder)), FTarget(std::move(Target)) {}

 private:
  HRESULT BindStorage(IBindCtx* Context) override {
    // The locked pointer keeps the binder alive until Bind returns, even if its other owners let
    // go during a callback.
    const std::shared_ptr<const TMovieBinder> binder = FBinder.lock();
    if (!binder) return E_FAIL;  // the player is gone
    try {
      return binder->Bind(FTarget, Context);
    } catch (const std::bad_alloc&) {
      return E_FAIL;  // every failure of a bind is E_FAIL, this one too
    }
  }

  // Weak, so a moniker the control holds on to does not prolong the binder's life.
  const std::weak_ptr<const TMovieBinder> FBinder;
  const TBindTarget FTarget;
};

}  // namespace

Microsoft::WRL::ComPtr<IMoniker> NewBindMoniker(std::weak_ptr<const TMovieBinder> Binder, TBindTarget Target) {
  return AdoptNew<IMoniker>(new TBindMoniker(std::move(Binder), std::move(Target)));
}

}  // namespace foliant::movie::binding
