#pragma once
// Owning wrappers for the OLE automation values that cross the host's
// boundary: the length-prefixed wide string and the tagged variant.

#include <windows.h>
#include <oleauto.h>


#include "base/WideString.h"

namespace foliant::flashhost {

// A VARIANT cleared when it goes.
// Starts with every byte zero, so that reading the value of an empty
// variant without looking at its type gives 0.
struct TOleVariant : VARIANT {
  TOleVariant() : VARIANT{} { VariantInit(this); }
  ~TOleVariant() { VariantClear(this); }
  TOleVariant(const TOleVariant&) = delete;
  TOleVariant& operator=(const TOleVariant&) = delete;
  void Clear() { VariantClear(this); }
};

}  // namespace foliant::flashhost
