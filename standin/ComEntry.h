#pragma once
// The boundary of every method a container (or urlmon) calls on the stand-in:
// each is noexcept and runs its body through ComEntry, so that no exception
// unwinds into the caller. Running out of memory answers E_OUTOFMEMORY,
// anything else E_FAIL.

#include <windows.h>

#include <new>
#include <utility>

namespace standin {

template <class Body>
HRESULT ComEntry(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace standin
