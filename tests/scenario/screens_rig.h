// The whole game scene headless, screens included: the stage rig with the screens built as the
// composition root builds them, a device clock the tests can move, the player's records in
// memory, an ads manager stand-in that answers every full-screen ad as the test says, and
// pointer input through the engine's input service and UI event system. Main thread.
#pragma once
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/render_service.h"
#include "engine/ui/canvas.h"
#include "game/content/translation_table.h"
#include "game/scene/screens_builder.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/tutorial/tutorial_system.h"
#include "stage_rig.h"

namespace screens_test {

// Answers every ad at once with `answer`, and records the banner calls.
struct FakeAds : ScreenAds {
  bool answer = true;
  int ads = 0;
  std::vector<std::string> banner;
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    ++ads;
    onComplete(answer);
  }
  void ShowBanner() override { banner.push_back("show"); }
  void HideBanner() override { banner.push_back("hide"); }
};

struct ScreensRig {
  stage_test::StageRig stage;
  engine::Engine& engine = stage.engine;
  engine::HeadlessRunner& runner = stage.runner;
  engine::Device& device = engine.AddService<engine::Device>();
  engine::RenderService& render = engine::OffscreenTarget::Install(engine, 1920, 1080);
  engine::Input& input = *engine.GetService<engine::Input>();
  FakeAds ads;
  TranslationTable translations = TranslationTableLoader::Load(
      std::filesystem::path(LOOPSTAGE_SOURCE_DIR) / "content" / "translations.json",
      LOOPSTAGE_CONTENT_DIR);
  BuiltScreens ui;

  // `beforeScreens` runs after the records exist and before the screens are built (a test
  // stores its switches there, as a save file would have them at launch).
  explicit ScreensRig(size_t catalogEntries = 0,
                      const std::function<void(ScreensRig&)>& beforeScreens = {})
      : stage(catalogEntries) {
    stage.AddAudioManagers();
    device.SetRandomSeed(7);
    device.SetCulture(engine::Device::InvariantCulture());
    RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
    RuntimeStorageData::Sound = std::make_unique<SoundSerializable>();
    if (beforeScreens) beforeScreens(*this);
    ScreensRecipe recipe;
    recipe.settings = &stage.settings;
    recipe.mediaDir = LOOPSTAGE_CONTENT_DIR;
    recipe.stageCamera = stage.camera;
    recipe.ads = &ads;
    recipe.translations = &translations;
    ui = ScreensBuilder::Build(stage.scene, recipe);
    runner.Frames(2);
  }
  ~ScreensRig() {
    RuntimeStorageData::Player.reset();
    RuntimeStorageData::Sound.reset();
  }

  [[nodiscard]] engine::Vec2 ScreenOf(const engine::SceneObject& node) const {
    return ui.canvas->WorldToScreen(node.WorldPosition());
  }
  // Where the stage point of `slot` shows on screen (the UI sees it shifted by (+30, -1)).
  [[nodiscard]] engine::Vec2 ScreenOfSlot(const engine::SceneObject& slot) const {
    return ui.canvas->WorldToScreen(slot.WorldPosition() + engine::Vec3{30, -1, 0});
  }
  void Tap(engine::Vec2 at) {
    input.PointerDown(0, at);
    runner.Frames(1);
    input.PointerUp(0, at);
    runner.Frames(1);
  }
  void Press(engine::Vec2 at) {
    input.PointerDown(0, at);
    runner.Frames(1);
    pointer_ = at;
  }
  // Moves the held pointer to `to` in `steps` frames.
  void MoveTo(engine::Vec2 to, int steps = 12) {
    const engine::Vec2 from = pointer_;
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      input.PointerMove(0, from + (to - from) * t);
      runner.Frames(1);
    }
    pointer_ = to;
  }
  void Release() {
    input.PointerUp(0, pointer_);
    runner.Frames(1);
  }

  // A theme button pressed by touch; runs until the game screen is up with its loops ready.
  void PickTheme(const std::string& modeName) {
    engine::SceneObject* button = nullptr;
    for (auto* b : ui.home->_btnModes)
      if (b->Name() == modeName) button = b;
    ASSERT_NE(button, nullptr) << modeName;
    runner.RunSeconds(1.0);  // the buttons' pop-in animation
    Tap(ScreenOf(*button));
    stage.RunUntil([this] {
      return ui.canvasSystem->ScreenID == CanvasSystem::kGame && stage.sounds->IsReady();
    });
    runner.Frames(30);
  }

  [[nodiscard]] engine::SceneObject* Item(const std::string& id) const {
    for (auto* child : ui.game->Content->Children())
      if (child->Name() == id || child->Name() == id + CharacterUIHandle::kLockedSuffix)
        return child;
    return nullptr;
  }
  [[nodiscard]] engine::SceneObject* IconOf(const std::string& id) const {
    engine::SceneObject* item = Item(id);
    return item ? item->Find("Icon") : nullptr;
  }
  [[nodiscard]] static bool Highlighted(const engine::SceneObject* slot) {
    const auto* normal = slot->Find("Normal");
    const auto* horror = slot->Find("Horror");
    return normal && horror && normal->ActiveSelf() && !horror->ActiveSelf();
  }
  [[nodiscard]] std::vector<engine::SceneObject*> FreeSlots() const {
    std::vector<engine::SceneObject*> out;
    const auto& placeholders = stage.spawn->BaseObjects;
    for (auto* slot : stage.spawn->RuntimeDataObjects)
      if (slot && slot->ActiveSelf() &&
          std::find(placeholders.begin(), placeholders.end(), slot) != placeholders.end())
        out.push_back(slot);
    return out;
  }
  // The first ids of the catalog that are free to play.
  [[nodiscard]] std::vector<std::string> FreeIds() const {
    std::vector<std::string> out;
    for (const auto& entry : stage.catalog.Characters)
      if (entry.PayType == PayType::None) out.push_back(entry.ID);
    return out;
  }

  [[nodiscard]] int ActiveCount() const { return stage.ActivePlaceholders(); }

 private:
  engine::Vec2 pointer_;
};

// Gives every character a tone loop of its own pitch (instead of the rig's near-silent ones),
// so every sample of the mix carries something to compare.
inline void WriteToneLoops(ScreensRig& rig, GameStyle theme) {
  namespace fs = std::filesystem;
  int index = 0;
  for (const CharacterSO& entry : rig.stage.catalog.Characters) {
    const AudioClipRef ref = entry.GetAudioClip(theme);
    if (!ref.IsSet()) continue;
    fs::create_directories(fs::path(ref.path).parent_path());
    const double hz = 110.0 * (1.0 + 0.37 * index++);
    std::vector<int16_t> pcm(static_cast<size_t>(stage_test::kLoopFrames) * 2);
    for (int64_t i = 0; i < stage_test::kLoopFrames; ++i) {
      const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0;
      pcm[static_cast<size_t>(i) * 2] = static_cast<int16_t>(5000 * std::sin(phase));
      pcm[static_cast<size_t>(i) * 2 + 1] = static_cast<int16_t>(5000 * std::cos(phase));
    }
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(ref.path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << ref.path;
    sf_writef_short(file, pcm.data(), stage_test::kLoopFrames);
    sf_close(file);
    if (auto clip = rig.stage.audio.Clips().Get(ref.path))
      rig.stage.audio.BeatMaps().Put(*clip, engine::BeatMap{});
  }
}

}  // namespace screens_test
