/*
 * Scales and centres a stage inside an object rectangle, then uses that layout to turn stage areas
 * into object pixels; the moving marker is worked out separately, in stage pixels.
 */
#include "standin/swf/StageLayout.h"

#include <algorithm>
#include <cmath>

namespace standin::swf {

StageLayout FitStage(const StageRect& object, int32_t stageWidth, int32_t stageHeight) {
  StageLayout layout;
  const double width = double(object.Right) - object.Left;
  const double height = double(object.Bottom) - object.Top;
  if (width <= 0 || height <= 0 || stageWidth <= 0 || stageHeight <= 0) return layout;
  // The smaller ratio keeps the whole stage visible: 550x400 in 1100x600 gives min(2, 1.5) = 1.5,
  // leaving 137.5 pixels free left and right.
  layout.Scale = std::min(width / stageWidth, height / stageHeight);
  layout.OffsetX = object.Left + (width - stageWidth * layout.Scale) / 2;
  layout.OffsetY = object.Top + (height - stageHeight * layout.Scale) / 2;
  return layout;
}

StageRect StageLayout::Map(int32_t x, int32_t y, int32_t width, int32_t height) const {
  // Clamping first keeps the rounded value within int32_t, whatever the scale.
  auto at = [](double v) { return int32_t(std::lround(std::clamp(v, -1e9, 1e9))); };
  return {at(OffsetX + x * Scale), at(OffsetY + y * Scale), at(OffsetX + (double(x) + width) * Scale),
          at(OffsetY + (double(y) + height) * Scale)};
}

StageRect MarkerRect(int32_t stageWidth, int32_t stageHeight, uint32_t frame) {
  const int32_t size = std::min({kMarkerSize, stageWidth, stageHeight});
  if (size <= 0) return {};
  // A 550-wide stage has 540 / 5 + 1 = 109 positions, x from 0 to 540, so frame 109 is back at 0.
  const uint32_t positions = uint32_t(stageWidth - size) / kMarkerStep + 1;
  const int32_t x = int32_t(frame % positions) * kMarkerStep;
  const int32_t y = std::max(0, stageHeight - 2 * size);
  return {x, y, x + size, y + size};
}

}  // namespace standin::swf
