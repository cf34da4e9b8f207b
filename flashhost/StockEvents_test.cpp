#include "flashhost/StockEvents.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(StockEvents, TranslatesOleButtonsAndShiftKeys) {
  struct Case {
    int32_t button, shift;
    TMouseButton expectedButton;
    uint32_t expectedShift;
  };
  const Case cases[] = {
      {1, 0, TMouseButton::mbLeft, ssLeft},
      {2, 3, TMouseButton::mbRight, ssRight | ssShift | ssCtrl},  // 16 | 5 = 21
      {4, 4, TMouseButton::mbMiddle, ssMiddle | ssAlt},
      {3, 2, TMouseButton::mbLeft, ssLeft | ssRight | ssCtrl},
      {6, 7, TMouseButton::mbRight, ssRight | ssMiddle | ssShift | ssCtrl | ssAlt},
      {0, 1, TMouseButton::mbLeft, ssShift},
      {9, 9, TMouseButton::mbLeft, ssLeft | ssShift},  // only the low three bits count
  };
  for (const Case& c : cases) {
    const TStockMouseArgs got = TranslateStockMouse(c.button, c.shift);
    EXPECT_EQ(got.button, c.expectedButton) << c.button << "," << c.shift;
    EXPECT_EQ(got.shift, c.expectedShift) << c.button << "," << c.shift;
  }
  EXPECT_EQ(TranslateStockMouse(2, 3).shift, 21u);
}

}  // namespace
}  // namespace foliant
