/*
 * Translates by table lookup, each code indexing with its low three bits.
 */
#include "flashhost/StockEvents.h"

namespace foliant::flashhost {

namespace {
// With several buttons down left wins, then right: 5 gives left, 6 right. No button also gives
// left.
constexpr TMouseButton kButton[8] = {
    TMouseButton::mbLeft,  TMouseButton::mbLeft,   TMouseButton::mbRight, TMouseButton::mbLeft,
    TMouseButton::mbMiddle, TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbLeft,
};
constexpr uint32_t kButtonShift[8] = {0, 8, 16, 24, 32, 40, 48, 56};
// Swaps control and alt: 2 becomes 4, and 6 stays 6.
constexpr uint32_t kShiftShift[8] = {0, 1, 4, 5, 2, 3, 6, 7};
}  // namespace

TStockMouseArgs TranslateStockMouse(int32_t oleButton, int32_t oleShift) {
  return {kButton[oleButton & 7], static_cast<TStockShift>(kButtonShift[oleButton & 7] | kShiftShift[oleShift & 7])};
}

}  // namespace foliant::flashhost
