#pragma once
// The moniker the player's bind host gives the control for each name: it
// holds what that name resolved to and serves it whenever it is bound, from
// the player's binder while the player exists (and nothing afterwards).

#include <objidl.h>
#include <wrl/client.h>

#include <memory>

#include "movie/binding/MovieBinder.h"
#include "movie/binding/UrlResolution.h"

namespace foliant::movie::binding {

// A new moniker, its one reference held by the caller.
Microsoft::WRL::ComPtr<IMoniker> NewBindMoniker(std::weak_ptr<const TMovieBinder> Binder, TBindTarget Target);

}  // namespace foliant::movie::binding
