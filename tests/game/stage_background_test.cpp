#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "game/scene/stage_templates.h"
#include "game/session/game_manager.h"
#include "game/stage/background_detection.h"
#include "game/stage/sound_spawn.h"

namespace {

// Background alone on a 10 ms step, so kicks land on exact hundredths of a second.
struct FlashRig {
  engine::HeadlessRunner runner{0.01};
  engine::TweenManager& tweens =
      runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  GameManager* game = nullptr;
  SoundSpawn* sounds = nullptr;
  BackgroundDetection* background = nullptr;
  engine::SpriteRenderer* flash = nullptr;

  FlashRig() {
    auto& scene = runner.GetScene();
    game = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    sounds = &scene.CreateObject("SoundSpawn").AddComponent<SoundSpawn>();
    auto& object = scene.CreateObject("Background");
    background = &object.AddComponent<BackgroundDetection>();
    flash = &scene.CreateObject("Flash", &object).AddComponent<engine::SpriteRenderer>();
    // Alpha starts at 0, and the three colour channels differ so that a tween touching them would
    // show.
    flash->color = {0.2f, 0.4f, 0.6f, 0.0f};
    background->BackgroundEffect = flash;
    runner.Frames(1);
  }
  // Hands the beat to SoundSpawn directly, so a kick falls exactly between the frames where the
  // test calls it.
  void Beat(engine::BeatKind kind) { sounds->CallBackFunction({kind, nullptr, 0}); }
  float Alpha() const { return flash->color.a; }
};

TEST(BackgroundDetection, AKickFlashesToPointEightAndBackWithinPointOneFiveSeconds) {
  FlashRig rig;
  rig.Beat(engine::BeatKind::Kick);
  std::vector<float> alphas;
  // alphas[i] is the value after i + 1 steps of 0.01 s, so index 4 is 0.05 s and index 14 is 0.15
  // s.
  for (int i = 0; i < 20; ++i) {
    rig.runner.Frames(1);
    alphas.push_back(rig.Alpha());
  }
  EXPECT_GT(alphas[0], 0.0f);
  EXPECT_FLOAT_EQ(alphas[4], 0.8f);  // 0.05 s: the top
  for (int i = 1; i < 5; ++i) EXPECT_GT(alphas[i], alphas[i - 1]);
  EXPECT_GT(alphas[13], 0.0f);
  // 0.15 s, up to the rounding of fifteen float steps of 0.01 s.
  EXPECT_NEAR(alphas[14], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(alphas[15], 0.0f);
  EXPECT_FLOAT_EQ(alphas[19], 0.0f);
  EXPECT_EQ(rig.tweens.CountTarget(rig.flash), 0);
  // The colour itself is left alone.
  EXPECT_FLOAT_EQ(rig.flash->color.r, 0.2f);
  EXPECT_FLOAT_EQ(rig.flash->color.b, 0.6f);
}

TEST(BackgroundDetection, ASecondKickRestartsTheRiseFromTheAlphaReached) {
  FlashRig rig;
  rig.Beat(engine::BeatKind::Kick);
  rig.runner.Frames(3);  // 0.03 s
  const float reached = rig.Alpha();
  ASSERT_GT(reached, 0.0f);
  ASSERT_LT(reached, 0.8f);
  rig.Beat(engine::BeatKind::Kick);
  EXPECT_FLOAT_EQ(rig.Alpha(), reached) << "no jump back to 0";
  rig.runner.Frames(1);
  EXPECT_GT(rig.Alpha(), reached);
  rig.runner.Frames(2);
  // The first rise would have topped out by now (0.06 s after the first kick); the second one
  // has not.
  EXPECT_LT(rig.Alpha(), 0.8f);
  rig.runner.Frames(2);  // 0.05 s after the second kick
  EXPECT_FLOAT_EQ(rig.Alpha(), 0.8f);
  // Fourteen frames since the second kick, 0.14 s, so the fall is not quite over.
  rig.runner.Frames(9);
  EXPECT_GT(rig.Alpha(), 0.0f);
  rig.runner.Frames(1);  // 0.15 s after the last kick, up to float rounding of the steps
  EXPECT_NEAR(rig.Alpha(), 0.0f, 1e-6f);
  rig.runner.Frames(1);
  EXPECT_FLOAT_EQ(rig.Alpha(), 0.0f);
  EXPECT_EQ(rig.tweens.CountTarget(rig.flash), 0);
}

TEST(BackgroundDetection, SnaresAndHiHatsLeaveTheFlashAlone) {
  FlashRig rig;
  rig.Beat(engine::BeatKind::Snare);
  rig.Beat(engine::BeatKind::HitHat);
  rig.runner.Frames(3);
  EXPECT_FLOAT_EQ(rig.Alpha(), 0.0f);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(BackgroundDetection, EnergyPeaksPlayTheLightAnimationFromItsStart) {
  FlashRig rig;
  auto& light =
      rig.runner.GetScene().CreateObject("Light").AddComponent<engine::SkeletonAnimation>();
  // The rename is made on a copy of what BareSkeleton returns, not on that object itself.
  auto data = std::make_shared<engine::SkeletonData>(*BareSkeleton());
  data->animations[0].name = "light";
  light.SetSkeletonData(data);
  rig.background->LightAnimation = &light;
  rig.Beat(engine::BeatKind::Energy);
  EXPECT_EQ(light.AnimationName(), "light");
  rig.runner.Frames(30);
  EXPECT_GT(light.AnimationTime(), 0.2f);
  // Played again while running: the time must drop to 0 in the call itself, before another frame.
  rig.Beat(engine::BeatKind::Energy);
  EXPECT_FLOAT_EQ(light.AnimationTime(), 0.0f);
  EXPECT_FLOAT_EQ(rig.Alpha(), 0.0f);
}

}  // namespace
