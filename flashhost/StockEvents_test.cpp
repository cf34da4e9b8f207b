/*
 * Checks the translation of OLE mouse codes against a table of expected buttons and shift bits,
 * covering single and combined buttons, no button at all and codes above 7.
 */
#include "flashhost/StockEvents.h"

#include <gtest/gtest.h>

namespace foliant::flashhost {
namespace {

TEST(StockEvents, TranslatesOleButtonsAndShiftKeys) {
  struct Case {
    int32_t button, shift;
    TMouseButton expectedButton;
    TStockShift expectedShift;
  };
  // The rows with 3 and 6 fix which button is reported when two are down, while the shift bits
  // still name both.
  const Case cases[] = {
      {1, 0, TMouseButton::mbLeft, TStockShift::ssLeft},
      {2, 3, TMouseButton::mbRight, TStockShift::ssRight | TStockShift::ssShift | TStockShift::ssCtrl},  // 16 | 5 = 21
      {4, 4, TMouseButton::mbMiddle, TStockShift::ssMiddle | TStockShift::ssAlt},
      {3, 2, TMouseButton::mbLeft, TStockShift::ssLeft | TStockShift::ssRight | TStockShift::ssCtrl},
      {6, 7, TMouseButton::mbRight, TStockShift::ssRight | TStockShift::ssMiddle | TStockShift::ssShift | TStockShift::ssCtrl | TStockShift::ssAlt},
      {0, 1, TMouseButton::mbLeft, TStockShift::ssShift},
      {9, 9, TMouseButton::mbLeft, TStockShift::ssLeft | TStockShift::ssShift},  // only the low three bits count
  };
  for (const Case& c : cases) {
    const TStockMouseArgs got = TranslateStockMouse(c.button, c.shift);
    // The inputs are added to the message because the loop shares one line for all cases.
    EXPECT_EQ(got.Button, c.expectedButton) << c.button << "," << c.shift;
    EXPECT_EQ(got.Shift, c.expectedShift) << c.button << "," << c.shift;
  }
  // Compares the plain number, so that the bit values are pinned and not only their names.
  EXPECT_EQ(static_cast<uint32_t>(TranslateStockMouse(2, 3).Shift), 21u);
}

}  // namespace
}  // namespace foliant::flashhost
