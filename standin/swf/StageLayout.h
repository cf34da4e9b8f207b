#pragma once
// Where the stage lands inside the control's object rectangle: scaled by one
// factor so that the whole stage shows, and centred (the default scale mode).

#include <cstdint>

namespace standin::swf {

struct StageRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const StageRect&) const = default;
};

struct StageLayout {
  double Scale = 0;            // object pixels per stage pixel
  double OffsetX = 0, OffsetY = 0;  // object position of the stage's (0, 0)

  // The object rectangle of a stage area given in stage pixels.
  StageRect Map(int32_t x, int32_t y, int32_t width, int32_t height) const;
};

// An empty object rectangle or an empty stage gives a layout of scale 0.
StageLayout FitStage(const StageRect& object, int32_t stageWidth, int32_t stageHeight);

// The marker an animated movie shows, in stage pixels: a square of
// kMarkerSize (smaller on a smaller stage) one marker height above the
// stage's bottom edge, kMarkerStep further right on every frame, back at the
// left edge once the next step would leave the stage. Empty for an empty stage.
inline constexpr int32_t kMarkerSize = 10;
inline constexpr int32_t kMarkerStep = 5;
StageRect MarkerRect(int32_t stageWidth, int32_t stageHeight, uint32_t frame);

}  // namespace standin::swf
