/*
 * Supplies the moniker's reference counting and interface lookup, and runs the derived class's
 * BindStorage inside ComEntry.
 */
#include "flashhost/StorageMoniker.h"

#include "flashhost/ComBoundary.h"

namespace foliant::flashhost {

HRESULT TStorageMoniker::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IPersist and IPersistStream are refused, although IMoniker derives from them.
  if (iid != IID_IUnknown && iid != IID_IMoniker) return E_NOINTERFACE;
  *out = static_cast<IMoniker*>(this);
  AddRef();
  return S_OK;
}

ULONG TStorageMoniker::AddRef() noexcept { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }

ULONG TStorageMoniker::Release() noexcept {
  // Kept in a local because FRefs is gone after the delete. The count starts at 1, the creator's
  // reference.
  const LONG left = InterlockedDecrement(&FRefs);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT TStorageMoniker::BindToStorage(IBindCtx* context, IMoniker*, REFIID, void** out) noexcept {
  if (out) *out = nullptr;
  return ComEntry([&] { return BindStorage(context); });
}

}  // namespace foliant::flashhost
