#pragma once
// Event arguments as a handler receives them: in declaration order (the
// control sends them last first), each as the raw value its type tag calls
// for, nothing converted or copied.

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

namespace foliant::flashhost {

struct TEventArgument {
  VARTYPE Vt = VT_EMPTY;  // with its flag bits
  union {
    uintptr_t Word;     // integers, string and dispatch references, by-reference pointers
    float Single;       // VT_R4
    double Real;        // VT_R8, VT_DATE
    int64_t Int64;      // VT_CY
    const VARIANT* Array;  // anything with VT_ARRAY: the variant itself
  };

  int32_t Integer() const { return static_cast<int32_t>(Word); }
  BSTR WideString() const { return reinterpret_cast<BSTR>(Word); }
  IDispatch* Dispatch() const { return reinterpret_cast<IDispatch*>(Word); }
};

std::vector<TEventArgument> EventArgumentsInDeclarationOrder(const DISPPARAMS* params);

}  // namespace foliant::flashhost
