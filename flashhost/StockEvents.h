#pragma once
// The control reports stock mouse events with OLE's button and shift codes;
// the form library wants its own button number and shift bits.

#include <cstdint>

#include "base/FlagSet.h"

namespace foliant::flashhost {

// Shift bits of the form library (the same values as its TShiftState).
enum class TStockShift : uint32_t {
  None = 0,
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
FOLIANT_FLAG_SET(TStockShift)

enum class TMouseButton : int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

struct TStockMouseArgs {
  TMouseButton Button;
  TStockShift Shift;
};

// OLE button bits (1 left, 2 right, 4 middle) and shift bits (1 shift,
// 2 control, 4 alt), each by its low three bits.
TStockMouseArgs TranslateStockMouse(int32_t oleButton, int32_t oleShift);

}  // namespace foliant::flashhost
