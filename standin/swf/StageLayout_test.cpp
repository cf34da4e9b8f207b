#include "standin/swf/StageLayout.h"

#include <gtest/gtest.h>

namespace standin::swf {
namespace {

TEST(StageLayout, FitsTheWholeStageCentredWithOneScale) {
  const struct {
    StageRect object;
    int stageWidth, stageHeight;
    StageRect stage;  // where the whole stage lands
  } cases[] = {
      {{0, 0, 200, 100}, 200, 100, {0, 0, 200, 100}},
      {{0, 0, 400, 200}, 200, 100, {0, 0, 400, 200}},
      {{0, 0, 200, 200}, 200, 100, {0, 50, 200, 150}},   // bars above and below
      {{0, 0, 300, 100}, 200, 100, {50, 0, 250, 100}},   // bars left and right
      {{10, 20, 110, 70}, 200, 100, {10, 20, 110, 70}},  // object not at the origin
  };
  for (const auto& c : cases) {
    const StageLayout layout = FitStage(c.object, c.stageWidth, c.stageHeight);
    EXPECT_EQ(layout.Map(0, 0, c.stageWidth, c.stageHeight), c.stage);
  }
  const StageLayout half = FitStage({0, 0, 100, 50}, 200, 100);
  EXPECT_EQ(half.Map(20, 10, 40, 20), (StageRect{10, 5, 30, 15}));
}

TEST(StageLayout, EmptyObjectOrStageGivesNoScale) {
  EXPECT_EQ(FitStage({0, 0, 0, 100}, 10, 10).Scale, 0);
  EXPECT_EQ(FitStage({5, 5, 4, 100}, 10, 10).Scale, 0);
  EXPECT_EQ(FitStage({0, 0, 10, 10}, 0, 10).Scale, 0);
}

TEST(StageLayout, TheMarkerStepsAcrossTheStageAndStartsAgainAtTheLeft) {
  const struct {
    int stageWidth, stageHeight;
    uint32_t frame;
    StageRect marker;
  } cases[] = {
      {200, 100, 0, {0, 80, 10, 90}},
      {200, 100, 1, {5, 80, 15, 90}},
      {200, 100, 38, {190, 80, 200, 90}},  // the last place inside the stage
      {200, 100, 39, {0, 80, 10, 90}},     // and back to the left
      {200, 100, 39 * 1000 + 2, {10, 80, 20, 90}},
      {203, 100, 38, {190, 80, 200, 90}},  // a step that would not fit is not taken
      {6, 4, 7, {0, 0, 4, 4}},             // a stage smaller than the marker
      {0, 100, 3, {0, 0, 0, 0}},
      {200, -1, 3, {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarkerRect(c.stageWidth, c.stageHeight, c.frame), c.marker)
        << c.stageWidth << "x" << c.stageHeight << " frame " << c.frame;
}

}  // namespace
}  // namespace standin::swf
