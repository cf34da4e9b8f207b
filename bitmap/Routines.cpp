/*
 * Picks the row routines once for the process; the MMX test decides only the blend entry,
 * BlendWide or BlendPlain.
 */
#include "bitmap/Pixels.h"
#include "bitmap/Utils.h"

namespace foliant::bitmap {

TovRowRoutines ChooseRowRoutines(bool hasMmx) {
  return TovRowRoutines{
      .CopyRow = rows::Copy,
      .KeyedRow = rows::Keyed,
      .BlendRow = hasMmx ? rows::BlendWide : rows::BlendPlain,
      .FillRow = rows::Fill,
      .FillArea = rows::FillArea,
      .SetAlphaRow = rows::SetAlpha,
  };
}

const TovRowRoutines& RowRoutines() {
  // Built at the first call, so start-up code in another unit may ask first.
  static const TovRowRoutines routines = ChooseRowRoutines(HasMmx());
  return routines;
}

namespace {
// Chosen at start-up, before any window exists.
[[maybe_unused]] const TovRowRoutines& kChosenAtStartUp = RowRoutines();
}  // namespace

}  // namespace foliant::bitmap
