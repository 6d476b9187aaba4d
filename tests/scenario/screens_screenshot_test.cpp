/*
 * Plays the game over its generated content and saves pictures of the main situations: home, two
 * full stages, a battle, keyboard play and the help overlay. ShotRig composes platform, audio,
 * stage and screens in the order they depend on each other, and its helpers turn touches into
 * frames. The tests check counts and states along the way, but of a picture itself they check that
 * it was written and is not tiny; how it looks is left to whoever opens the PNG.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_composition.h"
#include "app/stage_scene.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "game/content/game_content.h"
#include "game/desktop/help_overlay.h"
#include "game/desktop/keyboard_play.h"
#include "game/desktop/mix_recording.h"
#include "game/scene/screens_builder.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/background_detection.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_spawn.h"

namespace {
namespace fs = std::filesystem;

// The real stage over the generated content with the screens in front, driven by touches;
// each step is written as a PNG next to the other test artifacts.
struct ShotRig {
  // Members are built from top to bottom and destroyed in reverse. `engine` refers into `runner`,
  // and the screens are given pointers into `content`, so both must stay above what uses them.
  engine::HeadlessRunner runner;
  engine::Engine& engine = runner.GetEngine();
  fs::path out = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "screens";
  GameContent content;
  StageScene stage;
  BuiltScreens ui;
  engine::RenderService* render = nullptr;
  engine::Input* input = nullptr;

  ShotRig() {
    fs::create_directories(out);
    LaunchOptions options;
    // Kept inside the artifacts folder, so a run does not touch a player's own data.
    options.dataDir = out / "data";
    options.headless = true;
    GameComposition::InstallPlatform(engine, options);
    // Uses the offline renderer, so no sound device is needed.
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    audio.BeatMaps().SetDirectory(out / "beatmaps");
    audio.BeatMaps().SetShippedDirectory(fs::path(LOOPSTAGE_CONTENT_DIR) / "beatmaps");
    render = &engine::OffscreenTarget::Install(engine, 1920, 1080);
    input = engine.GetService<engine::Input>();
    const fs::path dir = LOOPSTAGE_CONTENT_DIR;
    content = GameContentLoader::Load(dir, dir);
    stage = StageScene::Build(engine, content, dir, nullptr);
    // Both records must exist before the screens are built. They are static, so the destructor
    // clears them for the next test.
    RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
    RuntimeStorageData::Sound = std::make_unique<SoundSerializable>();
    ScreensRecipe recipe;
    recipe.settings = &content.scene;
    recipe.mediaDir = dir;
    recipe.stageCamera = stage.camera;
    recipe.translations = &content.translations;
    ui = ScreensBuilder::Build(runner.GetScene(), recipe);
    runner.Frames(2);
  }
  ~ShotRig() {
    RuntimeStorageData::Player.reset();
    RuntimeStorageData::Sound.reset();
  }
  void Tap(engine::SceneObject& node) {
    const engine::Vec2 at = ui.canvas->WorldToScreen(node.WorldPosition());
    input->PointerDown(0, at);
    runner.Frames(1);
    input->PointerUp(0, at);
    runner.Frames(1);
  }
  // A name that matches no button taps nothing; the wait then runs to its limit of 6000 frames,
  // and the failure shows up in the caller's checks.
  void Pick(const std::string& mode) {
    for (auto* button : ui.home->_btnModes)
      if (button->Name() == mode) Tap(*button);
    for (int i = 0;
         i < 6000 && !(ui.canvasSystem->ScreenID == CanvasSystem::kGame && stage.sounds->IsReady());
         ++i)
      runner.Frames(1);
    runner.RunSeconds(0.5);
  }
  // One tap on BtnAuto for each figure wanted, with 0.4 seconds in between for it to settle before
  // the next.
  void Fill(int count) {
    engine::SceneObject* autoButton = ui.game->Object().Find("BtnAuto");
    for (int i = 0; i < count; ++i) {
      Tap(*autoButton);
      runner.RunSeconds(0.4);
    }
  }
  // Between two kick flashes of the background, so the picture shows the stage itself.
  void BetweenFlashes() {
    // Gives up after 240 frames, so a background that stays lit delays the picture but cannot hang
    // the test.
    for (int i = 0; i < 240 && stage.background->BackgroundEffect->color.a > 0.05f; ++i)
      runner.Frames(1);
  }
  void Shot(const std::string& name) {
    BetweenFlashes();
    const fs::path path = out / name;
    // A failed ASSERT leaves this helper and not the test, so the steps after a missing picture
    // still run.
    ASSERT_TRUE(render->CaptureScreenshot(path.string())) << path;
    EXPECT_GT(fs::file_size(path), 10000u) << path;  // a picture, not a blank frame
  }
};

TEST(ScreensScreenshots, HomeTwoFullStagesAndABattle) {
  ShotRig rig;
  rig.runner.RunSeconds(1.5);
  rig.Shot("home.png");
  rig.Pick("SingleNormalBeat - 1");
  rig.Fill(8);
  // Eight taps must fill all eight slots; fewer would make this a picture of a half-empty stage.
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 8u);
  rig.runner.RunSeconds(1);
  rig.Shot("stage-normal-full.png");

  rig.Tap(*rig.ui.game->Object().Find("BtnHome"));
  rig.runner.RunSeconds(1.5);
  ASSERT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  rig.Pick("SingleHorrorBeat - 2");
  rig.Fill(8);
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 8u);
  rig.runner.RunSeconds(1);
  rig.Shot("stage-horror-full.png");

  rig.Tap(*rig.ui.game->Object().Find("BtnHome"));
  rig.runner.RunSeconds(1.5);
  rig.Pick("BattleBeat_Solo");
  // Five figures for the ten slots of a battle, enough for the score to start moving.
  rig.Fill(5);
  rig.runner.RunSeconds(1.5);
  rig.Shot("battle.png");
  // The score bar must have left its middle by now, or the picture would show a battle without a
  // result.
  EXPECT_NE(rig.ui.game->Mode3ScoreImage->fillAmount, 0.5f);
}

// Keyboard-only play: the highlight on the bar, a selected figure, a recording under way; then
// the help overlay over the stage.
TEST(ScreensScreenshots, KeyboardPlayAndTheHelpOverlay) {
  ShotRig rig;
  // Holds the key for one frame and leaves one frame after the release, so two presses of the same
  // key in a row count as two.
  auto key = [&rig](engine::KeyCode code) {
    rig.input->KeyDown(code);
    rig.runner.Frames(1);
    rig.input->KeyUp(code);
    rig.runner.Frames(1);
  };
  rig.runner.RunSeconds(1.5);
  rig.Pick("SingleNormalBeat - 1");
  // Along the bar, placing every character that is free to play, until four stand.
  for (int i = 0; i < 30 && rig.stage.spawn->CreateObjects.size() < 4; ++i) {
    // Return on an entry that places nothing leaves the count as it is, and the loop moves on; the
    // limit of 30 steps ends it if four never stand.
    key(engine::KeyCode::RightArrow);
    key(engine::KeyCode::Return);
    rig.runner.RunSeconds(0.4);
  }
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 4u);
  // Set before R is pressed, so the recording lands among the artifacts.
  rig.ui.recording->folder = rig.out / "recordings";
  rig.runner.RunSeconds(5.5);  // the figures' panels have hidden again
  key(engine::KeyCode::R);
  // Selects a figure, then moves the bar's highlight, so that both marks are in the same picture.
  key(engine::KeyCode::Alpha2);
  key(engine::KeyCode::RightArrow);
  rig.runner.RunSeconds(2.2);
  ASSERT_NE(rig.ui.keyboard->SelectedFigure(), nullptr);
  EXPECT_TRUE(rig.ui.recording->Recording());
  rig.Shot("keyboard-play.png");
  key(engine::KeyCode::H);
  ASSERT_TRUE(rig.ui.help->IsShown());
  rig.Shot("help-overlay.png");
  // Pressed again with the overlay still up, before the rig is torn down.
  key(engine::KeyCode::R);
}

}  // namespace
