#pragma once
// The boundary of every method the control (or urlmon) calls on us. No
// exception may unwind into the caller, which is foreign code behind the
// system's dispatch: each such method is noexcept and runs its body through
// ComEntry, which answers the caller with an HRESULT instead.

#include <windows.h>

#include <new>
#include <utility>

#include "base/Errors.h"
#include "flashhost/OleErrors.h"

namespace foliant::flashhost {

// What the application is told of an exception that is no std::exception.
class EUnknownException : public Exception {
 public:
  EUnknownException() : Exception("Unknown exception") {}
};

// Hands the exception being handled to the application's exception handling
// (one that is no std::exception as EUnknownException). Call it only inside a
// catch block; nothing it does, the report included, raises.
void ReportCurrentException() noexcept;

// Runs Body, which returns the caller's HRESULT. Running out of memory
// answers E_OUTOFMEMORY and an OLE error its own code; anything else is
// reported to the application and answered with E_FAIL.
template <class Body>
HRESULT ComEntry(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const EOleSysError& e) {
    return FAILED(e.ErrorCode) ? e.ErrorCode : E_FAIL;
  } catch (...) {
    ReportCurrentException();
    return E_FAIL;
  }
}

}  // namespace foliant::flashhost
