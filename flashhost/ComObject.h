#pragma once
// Taking over the reference a new COM object starts with. ComPtr::Attach is
// no help here: MinGW-w64's adds a reference of its own, and the object
// would never be freed.

#include <wrl/client.h>

namespace foliant::flashhost {

template <class T>
Microsoft::WRL::ComPtr<T> AdoptNew(T* Object) noexcept {
  Microsoft::WRL::ComPtr<T> owner;
  *owner.GetAddressOf() = Object;
  return owner;
}

}  // namespace foliant::flashhost
