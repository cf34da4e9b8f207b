/*
 * Flattens an event's DISPPARAMS into a list that borrows strings, objects and arrays from the
 * caller's variants.
 */
#include "flashhost/EventArguments.h"

namespace foliant::flashhost {

std::vector<TEventArgument> EventArgumentsInDeclarationOrder(const DISPPARAMS* params) {
  std::vector<TEventArgument> args;
  if (!params || !params->rgvarg) return args;
  args.reserve(params->cArgs);
  // With three arguments this visits 2, 1, 0; testing before decrementing also ends the unsigned
  // count properly at zero.
  for (UINT i = params->cArgs; i-- > 0;) {
    const VARIANT& v = params->rgvarg[i];
    TEventArgument a;
    a.Vt = V_VT(&v);
    if (a.Vt & VT_ARRAY) {
      a.Array = &v;
    } else if (a.Vt == VT_R4) {
      a.Single = V_R4(&v);
    } else if (a.Vt == VT_R8 || a.Vt == VT_DATE) {
      a.Real = a.Vt == VT_R8 ? V_R8(&v) : V_DATE(&v);
    } else if (a.Vt == VT_CY) {
      a.Int64 = V_CY(&v).int64;
    } else if (a.Vt & VT_BYREF) {
      a.Word = reinterpret_cast<uintptr_t>(V_BYREF(&v));
    } else if (a.Vt == VT_BSTR || a.Vt == VT_DISPATCH || a.Vt == VT_UNKNOWN) {
      a.Word = reinterpret_cast<uintptr_t>(V_BSTR(&v));
    } else {
      // The unsigned cast stops sign extension: -1 is held as 0xFFFFFFFF, and Integer() returns -1
      // again.
      a.Word = static_cast<uint32_t>(V_I4(&v));
    }
    args.push_back(a);
  }
  return args;
}

}  // namespace foliant::flashhost
