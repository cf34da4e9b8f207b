#include "flashhost/EventArguments.h"

namespace foliant {

std::vector<TEventArgument> EventArgumentsInDeclarationOrder(const DISPPARAMS* params) {
  std::vector<TEventArgument> args;
  if (!params || !params->rgvarg) return args;
  args.reserve(params->cArgs);
  for (UINT i = params->cArgs; i-- > 0;) {
    const VARIANT& v = params->rgvarg[i];
    TEventArgument a;
    a.vt = V_VT(&v);
    if (a.vt & VT_ARRAY) {
      a.array = &v;
    } else if (a.vt == VT_R4) {
      a.single = V_R4(&v);
    } else if (a.vt == VT_R8 || a.vt == VT_DATE) {
      a.real = a.vt == VT_R8 ? V_R8(&v) : V_DATE(&v);
    } else if (a.vt == VT_CY) {
      a.int64 = V_CY(&v).int64;
    } else if (a.vt & VT_BYREF) {
      a.word = reinterpret_cast<uintptr_t>(V_BYREF(&v));
    } else if (a.vt == VT_BSTR || a.vt == VT_DISPATCH || a.vt == VT_UNKNOWN) {
      a.word = reinterpret_cast<uintptr_t>(V_BSTR(&v));
    } else {
      a.word = static_cast<uint32_t>(V_I4(&v));
    }
    args.push_back(a);
  }
  return args;
}

}  // namespace foliant
