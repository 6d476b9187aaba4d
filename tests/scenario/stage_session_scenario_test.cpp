// Whole stage sessions, headless: how loops restart when figures come and go, what a theme
// change and a return home do to the stage and the players, and the battle's score by side.
#include <gtest/gtest.h>

#include "stage_rig.h"

namespace {

using stage_test::StageRig;

// Collects the epoch of each loop player in child order. A larger epoch means the player was
// restarted, so two snapshots can be compared index by index as long as no player was added
// between them.
std::vector<uint64_t> Epochs(const StageRig& rig) {
  std::vector<uint64_t> out;
  for (auto* child : rig.sounds->Object().Children())
    out.push_back(child->GetComponent<engine::AudioSource>()->Epoch());
  return out;
}

TEST(StageSession, OnlyTheFirstFigureOnAnEmptyStageRestartsEveryLoop) {
  StageRig rig(6);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  const auto start = Epochs(rig);
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  const auto afterFirst = Epochs(rig);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_GT(afterFirst[i], start[i]) << i;
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  EXPECT_EQ(Epochs(rig), afterFirst) << "the second figure joins where the loops are";
  // Empty again: the next figure is a first one.
  rig.spawn->RemoveCharacter(a);
  rig.spawn->RemoveCharacter(b);
  // Twenty frames let the removals finish before the count is read. Emptying the stage must leave
  // the epochs alone; the restart comes only with the next placement.
  rig.runner.Frames(20);
  ASSERT_EQ(rig.spawn->NumberofCharacter, 0);
  EXPECT_EQ(Epochs(rig), afterFirst);
  // A different character in a different slot shows that the restart depends on the stage being
  // empty, not on who is placed or where.
  rig.PlaceAt(rig.Id(2), 5);
  const auto again = Epochs(rig);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_GT(again[i], afterFirst[i]) << i;
  // Every loop restarted at one sample: all players stand at the same position.
  const auto* first = rig.sounds->Object().GetChild(0)->GetComponent<engine::AudioSource>();
  for (auto* child : rig.sounds->Object().Children())
    EXPECT_EQ(child->GetComponent<engine::AudioSource>()->TimeSamples(), first->TimeSamples());
}

TEST(StageSession, GoingHomeAndPickingAnotherThemeRebuildsTheStage) {
  StageRig rig(6);
  rig.WriteLoops({GameStyle::Horror, GameStyle::Normal, GameStyle::Battle});
  rig.StartSession(GameStyle::Horror);
  for (int i = 0; i < 3; ++i)
    rig.spawn->SpawnCharacterIntoPosition(rig.Id(static_cast<size_t>(i)),
                                          rig.spawn->GetOncePositionInPool());
  rig.runner.Frames(20);
  ASSERT_EQ(rig.spawn->CreateObjects.size(), 3u);
  // Home: the stage is cleared and every loop silenced.
  rig.spawn->RemoveAllCharacter();
  rig.sounds->MuteAll();
  rig.game->State = GameState::Stop;
  for (auto* child : rig.sounds->Object().Children())
    EXPECT_TRUE(child->GetComponent<SoundPrefab>()->Mute());
  // Battle: ten slots, both sides' loops built next to the Horror ones.
  rig.StartSession(GameStyle::Battle, 10);
  EXPECT_EQ(rig.game->State, GameState::Playing);
  EXPECT_EQ(rig.spawn->NumberofCharacter, 0);
  EXPECT_EQ(rig.spawn->BaseObjects.size(), 10u);
  EXPECT_EQ(rig.ActivePlaceholders(), 10);
  // Six characters times three loops: 6 Horror players left from the first session plus 6 Normal
  // and 6 Battle. Clearing the stage mutes the old players but does not destroy them.
  EXPECT_EQ(rig.sounds->Object().ChildCount(), 6u * 3);
  EXPECT_TRUE(rig.background->Mode3Object->ActiveSelf());
  auto* left = rig.Place(rig.Id(0), rig.spawn->GetOncePositionInPool());
  auto* right = rig.Place(rig.Id(1), rig.spawn->GetOncePositionInPool());
  auto* third = rig.Place(rig.Id(2), rig.spawn->GetOncePositionInPool());
  // On the split stage the pool hands out slots on alternating sides, so the first and third
  // figures stand left of x = 0 and the second right of it. The side also decides which look is
  // active, Normal on the left and Battle on the right.
  EXPECT_LT(left->WorldPosition().x, 0);
  EXPECT_GT(right->WorldPosition().x, 0);
  EXPECT_LT(third->WorldPosition().x, 0);
  EXPECT_TRUE(left->Find("Normal")->ActiveSelf());
  EXPECT_TRUE(right->Find("Battle")->ActiveSelf());
  // The score is read after a frame has run. Each side starts at 1, so two figures on the left
  // give 3 and one on the right gives 2.
  rig.runner.Frames(1);
  EXPECT_FLOAT_EQ(rig.support->Mode3GetSpeed(), 0.5f);  // 3 / 2 - 1
}

TEST(StageSession, TheFirstSessionStartsTheMusicAndEveryDropPlaysItsSound) {
  StageRig rig(4);
  rig.CountDrops();
  // No application controller in this scene: the music starts one frame after it started.
  EXPECT_FALSE(rig.MusicPlaying());
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.MusicPlaying());
  rig.WriteLoops({GameStyle::Kpop});
  rig.StartSession(GameStyle::Kpop);
  for (size_t i = 0; i < 4; ++i) rig.Place(rig.Id(i), rig.spawn->GetOncePositionInPool());
  EXPECT_EQ(rig.drops, 4);
  EXPECT_EQ(rig.sessionAudio.drops, 4);
  EXPECT_EQ(rig.sessionAudio.music, 1);
  EXPECT_TRUE(rig.spawn->CreateObjects[0]->Find("Kpop")->ActiveSelf());
  EXPECT_EQ(StageRig::Of(rig.spawn->CreateObjects[0]).GetSoundData(),
            rig.sounds->Find(rig.Id(0) + "_Kpop"));
}

// Battle score: figures placed on each side of the split stage.
struct ScoreCase {
  // Numbers of figures to place, not scores: a side's score is one higher than its figure count.
  int left;
  int right;
  float speed;
};

class GameSupportScore : public ::testing::TestWithParam<ScoreCase> {};

// Speed is left score / right score - 1, held to at most 0.5. One against three gives 2 / 4 - 1 =
// -0.5 and three against none gives 4 / 1 - 1 = 3, cut to 0.5. Two against one reaches 0.5 without
// the clamp. The starting score of 1 keeps the divisor from being zero on an empty side.
TEST_P(GameSupportScore, SpeedIsTheClampedRatioOfTheSidesMinusOne) {
  StageRig rig(12);
  rig.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.StartSession(GameStyle::Battle, 10);
  EXPECT_FLOAT_EQ(rig.support->Mode3GetSpeed(), 0.0f);
  size_t next = 0;
  // Puts the next unused character into the first free slot on the wanted side. Slots that already
  // hold a Character are skipped, and so is a slot at exactly x = 0, for either side. FAIL returns
  // from the lambda only, so the test would still run on to its score checks.
  auto placeOn = [&](bool leftSide) {
    for (size_t slot = 0; slot < rig.spawn->RuntimeDataObjects.size(); ++slot) {
      engine::SceneObject* o = rig.spawn->RuntimeDataObjects[slot];
      const float x = o->WorldPosition().x;
      if (o->GetComponent<Character>() || (leftSide ? x >= 0 : x <= 0)) continue;
      rig.PlaceAt(rig.Id(next++), slot);
      return;
    }
    FAIL() << "no free slot";
  };
  for (int i = 0; i < GetParam().left; ++i) placeOn(true);
  for (int i = 0; i < GetParam().right; ++i) placeOn(false);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.support->ScoreLeft(), 1 + GetParam().left);
  EXPECT_EQ(rig.support->ScoreRight(), 1 + GetParam().right);
  EXPECT_FLOAT_EQ(rig.support->Mode3GetSpeed(), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Sides, GameSupportScore,
                         ::testing::Values(ScoreCase{2, 2, 0.0f}, ScoreCase{1, 3, -0.5f},
                                           ScoreCase{3, 0, 0.5f}, ScoreCase{2, 1, 0.5f},
                                           ScoreCase{1, 2, -1.0f / 3.0f}));

// Outside the battle both scores stay at their starting 1 although two figures stand on the stage,
// so the speed is 1 / 1 - 1 = 0.
TEST(GameSupport, CountsOnlyInTheBattleTheme) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Normal});
  rig.StartSession(GameStyle::Normal);
  rig.PlaceAt(rig.Id(0), 0);
  rig.PlaceAt(rig.Id(1), 1);
  rig.runner.Frames(2);
  EXPECT_EQ(rig.support->ScoreLeft(), 1);
  EXPECT_EQ(rig.support->ScoreRight(), 1);
  EXPECT_FLOAT_EQ(rig.support->Mode3GetSpeed(), 0.0f);
}

}  // namespace
