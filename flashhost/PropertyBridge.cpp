/*
 * Sends property reads and writes to a control as single Invoke calls and turns a failing result
 * into an exception. The variant makers below build the arguments for the writes, and both
 * directions share one error path.
 */
#include "flashhost/PropertyBridge.h"

#include "flashhost/OleErrors.h"

namespace foliant::flashhost {

void RaiseInvocationError(HRESULT code, EXCEPINFO& info) {
  if (code == DISP_E_EXCEPTION) {
    // A control may postpone filling in the strings, so this has to run before any field is read.
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    // scode wins, then wCode; if both are 0, the exception carries the Invoke result itself.
    const HRESULT reported = info.scode ? info.scode : static_cast<HRESULT>(info.wCode);
    EOleException error(NarrowFromBstr(info.bstrDescription), reported ? reported : code,
                        NarrowFromBstr(info.bstrSource), NarrowFromBstr(info.bstrHelpFile),
                        static_cast<int>(info.dwHelpContext));
    // The strings are the caller's to free, and the exception already holds narrow copies.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    throw error;
  }
  throw EOleSysError(code);
}

void InvokePropertyGet(IDispatch* control, DISPID id, VARIANT* result) {
  DISPPARAMS none{};
  EXCEPINFO info{};
  const HRESULT hr = control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, &info, nullptr);
  if (FAILED(hr)) RaiseInvocationError(hr, info);
}

void InvokePropertyPut(IDispatch* control, DISPID id, VARIANT* value) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{value, &named, 1, 1};
  const WORD flags = V_VT(value) == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  EXCEPINFO info{};
  const HRESULT hr = control->Invoke(id, IID_NULL, 0, flags, &params, nullptr, &info, nullptr);
  if (FAILED(hr)) RaiseInvocationError(hr, info);
}

VARIANT IntegerVariant(int32_t value) {
  VARIANT v{};
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  return v;
}

VARIANT BoolVariant(int16_t value) {
  VARIANT v{};
  V_VT(&v) = VT_BOOL;
  V_BOOL(&v) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT BorrowedStringVariant(BSTR value) {
  VARIANT v{};
  V_VT(&v) = VT_BSTR;
  // SysStringLen gives 0 for a null BSTR too, so null and empty are sent alike.
  V_BSTR(&v) = SysStringLen(value) == 0 ? nullptr : value;
  return v;
}

}  // namespace foliant::flashhost
