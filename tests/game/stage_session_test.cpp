/*
 * Checks when the game manager's start plays the main music, what it waits for first, and how the
 * style lists and the game state answer. Every test builds its own rig on a headless engine; the
 * start tests then step frames by hand, so their expectations are tied to exact frame counts. With
 * a controller, the start waits until loading ends, sets the in-game flag, and plays the music one
 * frame later. Two tests put their own object into the game manager's audio or manager pointer
 * before the first frame, and the start goes through that instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/audio/music_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/session/manager.h"
#include "tests/game/stage_test_support.h"

namespace {

// The session controller with the music manager, and an application controller when asked.
struct SessionRig {
  engine::HeadlessRunner runner;
  // 960 zero samples in 2 channels make 480 silent frames. The tests recognise this clip by its
  // pointer, not by its sound.
  engine::AudioClipPtr mainMusic =
      engine::AudioClip::FromPcm16("Main", std::vector<int16_t>(960, 0), 2);
  MusicManager* music = nullptr;
  Manager* manager = nullptr;
  GameManager* game = nullptr;
  GameSupport* support = nullptr;

  explicit SessionRig(bool withManager) {
    RuntimeStorageData::Reset();
    // Saves at quit go to this test's own folder.
    RuntimeStorageData::SetUpPaths(stage_test::ScratchDir("data"));
    runner.GetEngine().AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto& scene = runner.GetScene();
    auto& musicObject = scene.CreateObject("MusicManager");
    // Inactive until the clip list is filled, so that nothing run on activation can meet an empty
    // list.
    musicObject.SetActive(false);
    music = &musicObject.AddComponent<MusicManager>();
    music->musics = {{Music::Main, mainMusic}};
    musicObject.SetActive(true);
    // Without the controller `manager` stays null, so a test that passes false must not touch it.
    if (withManager) manager = &scene.CreateObject("Manager").AddComponent<Manager>();
    auto& object = scene.CreateObject("GameManager");
    // Same order as above: the support component, the style lists and the pointer between the two
    // are all in place before activation.
    object.SetActive(false);
    support = &object.AddComponent<GameSupport>();
    game = &object.AddComponent<GameManager>();
    game->GameDefaults = {GameStyle::Normal, GameStyle::Horror, GameStyle::Battle_Single};
    game->GameCustoms = {GameStyle::Battle};
    game->GameSupport = support;
    object.SetActive(true);
  }
  // The body runs before the members are destroyed, so the static data is reset while the runner
  // still exists.
  ~SessionRig() { RuntimeStorageData::Reset(); }

  [[nodiscard]] bool MusicPlaying() const {
    return music->audioSource->Clip() == mainMusic && music->audioSource->IsPlaying();
  }
};

TEST(GameManagerStart, WithoutAManagerTheMusicStartsOneFrameAfterTheSceneStarts) {
  SessionRig rig(false);
  rig.runner.Frames(1);  // the scene starts: the task waits one frame
  EXPECT_FALSE(rig.MusicPlaying());
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.MusicPlaying());
}

TEST(GameManagerStart, WaitsForTheLoadingOverlayThenSetsInGameAndStartsTheMusic) {
  SessionRig rig(true);
  rig.manager->IsIngame = false;
  ASSERT_TRUE(rig.manager->IsLoading);
  // 120 frames change nothing, which shows that the start waits for loading to end and not for
  // some time to pass.
  rig.runner.Frames(120);
  EXPECT_FALSE(rig.MusicPlaying());
  EXPECT_FALSE(rig.manager->IsIngame);
  rig.manager->CompleteOpenAd();
  EXPECT_FALSE(rig.manager->IsLoading);
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.manager->IsIngame);
  EXPECT_FALSE(rig.MusicPlaying());
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.MusicPlaying());
}

TEST(GameManager, ThemeListsAndSessionStart) {
  SessionRig rig(false);
  GameManager& game = *rig.game;
  EXPECT_EQ(game.State, GameState::Stop);
  EXPECT_EQ(game.NumberOfCharacter, 7);
  EXPECT_TRUE(game.IsGameDefault(GameStyle::Horror));
  EXPECT_FALSE(game.IsGameCustom(GameStyle::Horror));
  EXPECT_TRUE(game.IsGameCustom(GameStyle::Battle));
  // Kpop is in neither list, so both questions answer no: one being false does not make the other
  // true.
  EXPECT_FALSE(game.IsGameDefault(GameStyle::Kpop));
  EXPECT_FALSE(game.IsGameCustom(GameStyle::Kpop));
  // The overloads without an argument judge the current Style.
  game.Style = GameStyle::Battle;
  EXPECT_TRUE(game.IsGameCustom());
  EXPECT_FALSE(game.IsGameDefault());
  game.GameCreate();
  EXPECT_EQ(game.State, GameState::Playing);
  EXPECT_EQ(static_cast<int>(Scene::MiniGame), 2);
}

}  // namespace

namespace {

struct RecordingAudio : SessionAudio {
  int music = 0;
  int drops = 0;
  void PlayMainMusic(float) override { ++music; }
  void PlayCharacterDrop(float) override { ++drops; }
};

TEST(GameManagerStart, AnAudioRouteGivenByTheSceneTakesTheMusicAndTheDrops) {
  SessionRig rig(false);
  RecordingAudio route;
  // Set before the first frame, so the start already finds the route when it runs.
  rig.game->audio = &route;
  rig.runner.Frames(2);
  EXPECT_EQ(route.music, 1);
  EXPECT_FALSE(rig.MusicPlaying()) << "the music manager is not asked as well";
  rig.game->PlayCharacterDrop(1.0f);
  EXPECT_EQ(route.drops, 1);
}

struct FakeLink : ManagerLink {
  bool loading = true;
  bool ingame = false;
  [[nodiscard]] bool IsLoading() const override { return loading; }
  void SetIngame(bool value) override { ingame = value; }
};

TEST(GameManagerStart, ALinkGivenByTheSceneIsWaitedOnInsteadOfTheController) {
  SessionRig rig(true);
  FakeLink link;
  rig.game->manager = &link;
  rig.manager->CompleteOpenAd();  // the controller is done, the link is not
  rig.runner.Frames(60);
  EXPECT_FALSE(rig.MusicPlaying());
  link.loading = false;
  // Two frames, as with the controller: one to leave the wait and set the flag, one more before
  // the music.
  rig.runner.Frames(2);
  EXPECT_TRUE(link.ingame);
  EXPECT_TRUE(rig.MusicPlaying());
}

}  // namespace
