#pragma once
// Property traffic with a hosted control through its IDispatch, by dispatch
// id, and the variants the typed accessors send and take apart.

#include <windows.h>
#include <oaidl.h>

#include <cstdint>

namespace foliant::flashhost {

// DISPATCH_PROPERTYGET with no arguments; a failure raises the invocation
// error: EOleException with the control's description for DISP_E_EXCEPTION,
// EOleSysError with the system's text otherwise.
void InvokePropertyGet(IDispatch* control, DISPID id, VARIANT* result);

// DISPATCH_PROPERTYPUT (PUTREF for a dispatch reference) with the value as
// the one argument, named DISPID_PROPERTYPUT. The value is not copied.
void InvokePropertyPut(IDispatch* control, DISPID id, VARIANT* value);

[[noreturn]] void RaiseInvocationError(HRESULT code, EXCEPINFO& info);

// Variants as the typed writes send them. None of them owns anything.
VARIANT IntegerVariant(int32_t value);
VARIANT BoolVariant(int16_t value);  // -1 for any non-zero value, else 0
VARIANT BorrowedStringVariant(BSTR value);  // null for the empty string

// The value held in a variant, read without conversion: an empty variant
// gives 0 or false.
inline int32_t HeldInteger(const VARIANT& v) { return V_I4(&v); }
inline int16_t HeldBool(const VARIANT& v) { return V_BOOL(&v); }

}  // namespace foliant::flashhost
