/*
 * Builds a replay stage in the engine's scene in a fixed order: content, fresh player and sound
 * records, audio managers, stage, screens, then the mix components. Later steps use what earlier
 * ones made, such as the content and the stage camera, so they cannot be swapped freely. Teardown
 * clears the scene while the content and the records still exist.
 */
#include "app/mix_stage.h"

#include <memory>

#include "app/audio_managers.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "game/content/content_json.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_playback.h"
#include "game/screens/screen_ads.h"

// A slot that asks for an ad is not granted; a replay adds its slots itself.
struct MixStage::NoAds : ScreenAds {
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    // The refusal arrives before ShowAd returns, so a caller waiting on the callback is not left
    // hanging.
    onComplete(false);
  }
  void ShowBanner() override {}
  void HideBanner() override {}
};

MixStage::MixStage(engine::Engine& engine, const std::filesystem::path& contentDir)
    : engine_(engine), ads_(std::make_unique<NoAds>()) {
  content_ = GameContentLoader::Load(contentDir, contentDir);
  RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
  RuntimeStorageData::Sound = std::make_unique<SoundSerializable>();
  engine::Scene& scene = engine.GetScene();
  engine::SceneObject& managers = scene.CreateObject("Managers");
  AudioManagers::Add(managers, content_, engine.GetService<engine::AudioSystem>()->Clips());
  // The null is the session audio, which the game manager then holds as its `audio`.
  stage = StageScene::Build(engine, content_, contentDir, nullptr);
  ScreensRecipe recipe;
  recipe.settings = &content_.scene;
  recipe.mediaDir = contentDir;
  recipe.stageCamera = stage.camera;
  recipe.ads = ads_.get();
  recipe.translations = &content_.translations;
  screens = ScreensBuilder::Build(scene, recipe);
  engine::SceneObject& mixes = scene.CreateObject("Mixes");
  keeper = &mixes.AddComponent<MixKeeper>();
  playback = &mixes.AddComponent<MixPlayback>();
  playback->keeper = keeper;
}

MixStage::~MixStage() {
  // The scene's components point into the content this object owns.
  engine_.GetScene().Clear();
  RuntimeStorageData::Player.reset();
  RuntimeStorageData::Sound.reset();
}
