// Touches on the stage, from the input device through the stage ray to the placed figures:
// a quick second tap on a figure removes it, taps a quarter second apart toggle the panels.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/stage/raycast_system.h"
#include "stage_rig.h"

namespace {

using stage_test::StageRig;

struct TouchRig : StageRig {
  engine::Input& input = engine.AddService<engine::Input>();
  RaycastSystem* raycast = nullptr;

  TouchRig() : StageRig(4) {
    raycast = &scene.CreateObject("RaycastSystem").AddComponent<RaycastSystem>();
    raycast->RaycastCamera = camera;
    WriteLoops({GameStyle::Horror});
    StartSession(GameStyle::Horror);
  }
  // Press and release over a world point, one frame apart.
  void TapAt(engine::Vec3 world) {
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    input.PointerDown(0, {screen.x, screen.y});
    runner.Frames(1);
    input.PointerUp(0, {screen.x, screen.y});
    runner.Frames(1);
  }
};

TEST(StageTouch, ASecondTapWithinTheWindowRemovesTheFigureUnderTheFinger) {
  TouchRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 0);
  engine::SceneObject* b = rig.PlaceAt(rig.Id(1), 1);
  const engine::Vec3 onA = a->WorldPosition() + engine::Vec3{0.2f, 0.3f, 0};
  rig.TapAt(onA);
  rig.runner.Frames(5);  // second press 7 frames (0.117 s) after the first
  rig.TapAt(onA);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(rig.spawn->CreateObjects, std::vector<engine::SceneObject*>{b});
}

TEST(StageTouch, TapsAQuarterSecondApartShowEveryPanelThenHideTheTappedOne) {
  TouchRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 0);
  engine::SceneObject* b = rig.PlaceAt(rig.Id(1), 1);
  rig.runner.RunSeconds(5.5);
  rig.TapAt(a->WorldPosition());
  rig.runner.Frames(13);  // 15 frames after the first press
  EXPECT_TRUE(StageRig::Of(a).CanvasHandle()->IsShown());
  EXPECT_TRUE(StageRig::Of(b).CanvasHandle()->IsShown());
  rig.TapAt(a->WorldPosition());
  rig.runner.Frames(13);
  EXPECT_FALSE(StageRig::Of(a).CanvasHandle()->IsShown());
  EXPECT_TRUE(StageRig::Of(b).CanvasHandle()->IsShown());
  EXPECT_TRUE(a->ActiveSelf());
}

// Heights above a figure's feet, in stage units, where a player taps it.
class StageTouchOnFigure : public ::testing::TestWithParam<float> {};

TEST_P(StageTouchOnFigure, ASingleTapAfterTheAutoHideShowsThePanelEveryTime) {
  TouchRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 5);
  for (int round = 0; round < 3; ++round) {
    rig.runner.RunSeconds(5.5);
    ASSERT_FALSE(StageRig::Of(a).CanvasHandle()->IsShown()) << round;
    rig.TapAt(a->WorldPosition() + engine::Vec3{0.3f, GetParam(), 0});
    rig.runner.Frames(15);
    EXPECT_TRUE(StageRig::Of(a).CanvasHandle()->IsShown()) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, StageTouchOnFigure,
                         ::testing::Values(0.2f /*feet*/, 1.4f /*body*/, 2.6f /*head*/));

TEST(StageTouch, ATapOnEmptyStageReachesNoFigure) {
  TouchRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 0);
  rig.runner.RunSeconds(5.5);
  rig.TapAt(a->WorldPosition() + engine::Vec3{0, 6.0f, 0});
  rig.runner.Frames(20);
  EXPECT_FALSE(StageRig::Of(a).CanvasHandle()->IsShown());
}

}  // namespace
