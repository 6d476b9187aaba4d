// The beat-reactive background on the stage the game builds: each theme's dressing, and the
// battle's split line following the score bar and leaving towards the winning side.
#include <gtest/gtest.h>

#include "stage_rig.h"

namespace {

using stage_test::StageRig;

// SettingBackground picks the dressing by the game's Style at the moment of the call, so the test
// sets Style first and calls it once for each theme.
TEST(BackgroundDetection, SettingBackgroundForBattleShowsOnlyTheBattleDressing) {
  StageRig rig(2);
  rig.game->Style = GameStyle::Battle;
  // Two separate sprites without a texture are enough: the checks compare identity, and a swap of
  // base and effect would show.
  auto normal = std::make_shared<engine::Sprite>(nullptr);
  auto kick = std::make_shared<engine::Sprite>(nullptr);
  for (auto& data : rig.background->backgroundDatas)
    if (data.Style == GameStyle::Battle) {
      data.Normal = normal;
      data.Kick = kick;
    }
  rig.background->SettingBackground();
  EXPECT_EQ(rig.background->backgroudBase->sprite, normal);
  EXPECT_EQ(rig.background->backgroudEffect->sprite, kick);
  for (auto& data : rig.background->backgroundDatas)
    EXPECT_EQ(data.Light->ActiveSelf(), data.Style == GameStyle::Battle)
        << GameStyleName(data.Style);
  for (auto* speaker : rig.background->speakers) EXPECT_FALSE(speaker->ActiveSelf());
  EXPECT_FALSE(rig.background->ModeObject->ActiveSelf());
  EXPECT_TRUE(rig.background->Mode3Object->ActiveSelf());

  // The second theme proves both directions: what the battle hid comes back, and what it showed
  // goes off again.
  rig.game->Style = GameStyle::Kpop;
  rig.background->SettingBackground();
  for (auto* speaker : rig.background->speakers) EXPECT_TRUE(speaker->ActiveSelf());
  EXPECT_TRUE(rig.background->ModeObject->ActiveSelf());
  EXPECT_FALSE(rig.background->Mode3Object->ActiveSelf());
  for (auto& data : rig.background->backgroundDatas)
    EXPECT_EQ(data.Light->ActiveSelf(), data.Style == GameStyle::Kpop);
}

TEST(BackgroundDetection, TheSplitLineFollowsTheBarMarkerOnlyWhilePlayingTheBattle) {
  StageRig rig(2);
  // The marker's y and z differ from the line's, so the expected (1.5, -2, 0) shows that only x is
  // taken over.
  engine::Vec3 marker{1.5f, 7.0f, 3.0f};
  // Captured by reference, so the later change of marker.x reaches the running stage.
  rig.background->mode3TargetPosition = [&] { return marker; };
  engine::SceneObject* split = rig.background->Mode3SplitObject;
  split->SetWorldPosition({0, -2.0f, 0});
  rig.game->Style = GameStyle::Battle;
  rig.game->GameCreate();
  rig.runner.Frames(1);
  EXPECT_EQ(split->WorldPosition(), engine::Vec3(1.5f, -2.0f, 0));
  rig.game->State = GameState::Pause;
  marker.x = -3;
  rig.runner.Frames(3);
  EXPECT_FLOAT_EQ(split->WorldPosition().x, 1.5f);
  rig.game->State = GameState::Playing;
  // The marker still stands at -3, so the line would jump there if playing alone were enough to
  // follow it.
  rig.game->Style = GameStyle::Horror;
  rig.runner.Frames(3);
  EXPECT_FLOAT_EQ(split->WorldPosition().x, 1.5f);
}

// Start and end x of the line: a positive start ends at 5, a negative one at -5, and dead centre
// stays at 0.
struct CompleteCase {
  float from;
  float to;
};

class BackgroundMode3Complete : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(BackgroundMode3Complete, TheSplitLineLeavesTowardsItsSide) {
  StageRig rig(2);
  engine::SceneObject* split = rig.background->Mode3SplitObject;
  split->SetWorldPosition({GetParam().from, -2.0f, 0});
  rig.background->Mode3Complete();
  // An early look catches a line that waits and then jumps; 31 frames in all must bring it to its
  // end.
  rig.runner.Frames(15);
  const float mid = split->WorldPosition().x;
  if (GetParam().from != GetParam().to) {
    EXPECT_NE(mid, GetParam().from);
  } else {
    EXPECT_EQ(mid, GetParam().from);
  }
  rig.runner.Frames(16);
  EXPECT_FLOAT_EQ(split->WorldPosition().x, GetParam().to);
  EXPECT_FLOAT_EQ(split->WorldPosition().y, -2.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, BackgroundMode3Complete,
                         ::testing::Values(CompleteCase{1.2f, 5.0f}, CompleteCase{-0.4f, -5.0f},
                                           CompleteCase{0.0f, 0.0f}));

}  // namespace
