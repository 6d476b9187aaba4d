// The launch as a player sees it: the records, the loading bar, the end of the loading phase and
// the main music, with the application controller, the session controller and the music
// manager in one scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/audio/music_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_manager.h"
#include "game/screens/loading_canvas.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/session/manager.h"

namespace {

namespace fs = std::filesystem;

// Fixture that builds a small launch scene by hand: the engine services first, then the loading
// canvas, then the managers. The raw pointers refer to components held by the scene of `runner`,
// so they are usable only while `runner` lives.
struct LaunchScene : ::testing::Test {
  engine::HeadlessRunner runner;
  Manager* manager = nullptr;
  LoadingCanvas* canvas = nullptr;
  GameManager* game = nullptr;
  MusicManager* music = nullptr;

  void SetUp() override {
    const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "launch" /
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cleared before the services are created on it, so preferences written by an earlier run of
    // the same test cannot change this launch.
    fs::remove_all(dir);
    RuntimeStorageData::Reset();
    auto& engine = runner.GetEngine();
    engine.AddService<engine::Paths>(dir);
    engine.AddService<engine::Preferences>(dir / "prefs.json");
    engine.AddService<engine::Device>(dir);
    engine.AddService<engine::TweenManager>(engine);
    engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    RuntimeStorageData::SetUpPaths(dir);

    auto& scene = runner.GetScene();
    auto& screen = scene.CreateObject("LoadingCanvas");
    canvas = &screen.AddComponent<LoadingCanvas>();
    canvas->canvasGroup = &screen.AddComponent<engine::AlphaGroup>();
    canvas->progress = &scene.CreateObject("Progress", &screen).AddComponent<engine::Image>();

    auto& managers = scene.CreateObject("Managers");
    // Both manager objects stay inactive until the canvas, the music list and the support
    // component are assigned, so whatever activation starts finds those fields filled.
    managers.SetActive(false);
    manager = &managers.AddComponent<Manager>();
    manager->loadingCanvas = canvas;
    music = &managers.AddComponent<MusicManager>();
    // 4800 frames of two channels at 48000 Hz make a clip of a tenth of a second.
    std::vector<float> tone(4800 * 2, 0.25f);
    music->musics.push_back({Music::Main, engine::AudioClip::FromFloat("main", tone, 2, 48000)});
    auto& session = scene.CreateObject("GameManager");
    session.SetActive(false);
    game = &session.AddComponent<GameManager>();
    game->GameSupport = &session.AddComponent<GameSupport>();
    managers.SetActive(true);
    session.SetActive(true);
  }
  void TearDown() override { RuntimeStorageData::Reset(); }

  // The source may still be null in early frames, which counts as not playing.
  [[nodiscard]] bool MusicPlaying() const {
    return music->audioSource && music->audioSource->IsPlaying();
  }
};

TEST_F(LaunchScene, WithNoAdTheMusicStartsRightAfterTheLoadingPhaseEnds) {
  int64_t clearedAt = -1, musicAt = -1;
  // At most 1020 frames, 17 simulated seconds. If the music never starts, musicAt stays -1 and the
  // later assertion fails instead of the loop hanging.
  for (int frame = 0; frame < 60 * 17 && musicAt < 0; ++frame) {
    runner.Frames(1);
    const int64_t now = runner.GetEngine().GetClock().FrameCount();
    if (clearedAt < 0 && !manager->IsLoading) clearedAt = now;
    if (MusicPlaying()) musicAt = now;
  }
  ASSERT_GT(clearedAt, 0);
  EXPECT_NEAR(static_cast<double>(clearedAt) / 60.0, 15.0, 2.0 / 60.0);
  // Read in the frame the music starts, while the bar has barely left 0.9; its last tenth is
  // checked a second later.
  EXPECT_NEAR(canvas->progress->fillAmount, 0.9f, 0.01f);
  ASSERT_GT(musicAt, 0);
  EXPECT_LE(musicAt - clearedAt, 2) << "frames between the end of loading and the music";
  // The lower bound rules out music starting in the same frame that clears IsLoading.
  EXPECT_GE(musicAt - clearedAt, 1);
  EXPECT_TRUE(manager->IsIngame);
  runner.RunSeconds(1.0);
  EXPECT_NEAR(canvas->progress->fillAmount, 1.0f, 1e-4);
}

}  // namespace
