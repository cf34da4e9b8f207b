#pragma once
// Taking over the reference a COM object comes with: one just made with new,
// or one a creating function returns (SHCreateMemStream). ComPtr::Attach is
// no help here: MinGW-w64's adds a reference of its own, and the object
// would never be freed.

#include <wrl/client.h>

namespace foliant {

template <class T>
Microsoft::WRL::ComPtr<T> AdoptNew(T* Object) noexcept {
  Microsoft::WRL::ComPtr<T> owner;
  *owner.GetAddressOf() = Object;
  return owner;
}

}  // namespace foliant
