#pragma once
// Event arguments as a handler receives them: in declaration order (the
// control sends them last first), each as the raw value its type tag calls
// for, nothing converted or copied.

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

namespace foliant {

struct TEventArgument {
  VARTYPE vt = VT_EMPTY;  // with its flag bits
  union {
    uintptr_t word;     // integers, string and dispatch references, by-reference pointers
    float single;       // VT_R4
    double real;        // VT_R8, VT_DATE
    int64_t int64;      // VT_CY
    const VARIANT* array;  // anything with VT_ARRAY: the variant itself
  };

  int32_t Integer() const { return static_cast<int32_t>(word); }
  BSTR WideString() const { return reinterpret_cast<BSTR>(word); }
  IDispatch* Dispatch() const { return reinterpret_cast<IDispatch*>(word); }
};

std::vector<TEventArgument> EventArgumentsInDeclarationOrder(const DISPPARAMS* params);

}  // namespace foliant
