#include <gtest/gtest.h>

#include "../scenario/stage_rig.h"

namespace {

using stage_test::StageRig;

struct FakeManager : ManagerLink {
  bool loading = true;
  bool ingame = false;
  [[nodiscard]] bool IsLoading() const override { return loading; }
  void SetIngame(bool value) override { ingame = value; }
};

struct SessionRig {
  engine::HeadlessRunner runner;
  stage_test::RecordingAudio audio;
  GameManager* game = nullptr;
  GameSupport* support = nullptr;

  explicit SessionRig(ManagerLink* manager) {
    auto& object = runner.GetScene().CreateObject("GameManager");
    object.SetActive(false);
    support = &object.AddComponent<GameSupport>();
    game = &object.AddComponent<GameManager>();
    game->GameDefaults = {GameStyle::Normal, GameStyle::Horror, GameStyle::Battle_Single};
    game->GameCustoms = {GameStyle::Battle};
    game->GameSupport = support;
    game->audio = &audio;
    game->manager = manager;
    object.SetActive(true);
  }
};

TEST(GameManagerStart, WithoutAManagerTheMusicStartsOneFrameAfterTheSceneStarts) {
  SessionRig rig(nullptr);
  rig.runner.Frames(1);  // the scene starts: the task waits one frame
  EXPECT_EQ(rig.audio.music, 0);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.audio.music, 1);
  rig.runner.Frames(30);
  EXPECT_EQ(rig.audio.music, 1);
}

TEST(GameManagerStart, WaitsForTheLoadingOverlayThenSetsInGameAndStartsTheMusic) {
  FakeManager manager;
  SessionRig rig(&manager);
  rig.runner.Frames(120);
  EXPECT_EQ(rig.audio.music, 0);
  EXPECT_FALSE(manager.ingame);
  manager.loading = false;
  rig.runner.Frames(1);
  EXPECT_TRUE(manager.ingame);
  EXPECT_EQ(rig.audio.music, 0);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.audio.music, 1);
}

TEST(GameManager, ThemeListsAndSessionStart) {
  SessionRig rig(nullptr);
  GameManager& game = *rig.game;
  EXPECT_EQ(game.State, GameState::Stop);
  EXPECT_EQ(game.NumberOfCharacter, 7);
  EXPECT_TRUE(game.IsGameDefault(GameStyle::Horror));
  EXPECT_FALSE(game.IsGameCustom(GameStyle::Horror));
  EXPECT_TRUE(game.IsGameCustom(GameStyle::Battle));
  EXPECT_FALSE(game.IsGameDefault(GameStyle::Kpop));
  EXPECT_FALSE(game.IsGameCustom(GameStyle::Kpop));
  game.Style = GameStyle::Battle;
  EXPECT_TRUE(game.IsGameCustom());
  EXPECT_FALSE(game.IsGameDefault());
  game.GameCreate();
  EXPECT_EQ(game.State, GameState::Playing);
  EXPECT_EQ(static_cast<int>(Scene::MiniGame), 2);
}

// Battle score: figures placed on each side of the split stage.
struct ScoreCase {
  int left;
  int right;
  float speed;
};

class GameSupportScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(GameSupportScore, SpeedIsTheClampedRatioOfTheSidesMinusOne) {
  StageRig rig(12);
  rig.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.StartSession(GameStyle::Battle, 10);
  EXPECT_FLOAT_EQ(rig.support->Mode3GetSpeed(), 0.0f);
  size_t next = 0;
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
