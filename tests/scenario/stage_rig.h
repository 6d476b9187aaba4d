// The stage scene of the game, headless: a fixed-step engine with an offline-rendering audio
// system, the tween manager and the resources, and the stage the composition root builds
// (StageScene::Build) from the shipped content/*.json. Unless the generated media are asked for,
// the rig stands in its own: loops it writes where the catalog names them (all of one length,
// silent unless a test gives a loop a marker), bare figures and placeholder, no pictures. Shared
// by the stage and scenario tests.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/stage_scene.h"
#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "base/event/game_event.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/resources.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "game/content/character_catalog_loader.h"
#include "game/content/game_content.h"
#include "game/scene/stage_templates.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/background_detection.h"
#include "game/stage/character.h"
#include "game/stage/character_canvas_handle.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/pool_by_id.h"
#include "game/stage/sound_spawn.h"
#include "tests/game/stage_test_support.h"

namespace stage_test {

namespace fs = std::filesystem;

// Loop length of every generated loop: half a second at 48 kHz, not a multiple of a frame's
// 800 samples.
inline constexpr int64_t kLoopFrames = 24123;

// A 16-bit stereo WAV of `frames` frames, silent except `marker` on both channels at frame 0.
inline void WriteLoop(const fs::path& path, int64_t frames, int16_t marker) {
  fs::create_directories(path.parent_path());
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2, 0);
  pcm[0] = pcm[1] = marker;
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << path;
  sf_writef_short(file, pcm.data(), frames);
  sf_close(file);
}

// Counts what the session asked to play and passes it on to the music and sound managers.
struct RecordingAudio : SessionAudio {
  int music = 0;
  int drops = 0;
  void PlayMainMusic(float volume) override {
    ++music;
    if (MusicManager* manager = MusicManager::Instance()) manager->PlaySound(Music::Main, volume);
  }
  void PlayCharacterDrop(float volume) override {
    ++drops;
    if (SoundManager* manager = SoundManager::Instance())
      manager->PlayOnShot(Sound::CharacterDrop, volume);
  }
};

// The rig's stand-in media: bare figures and placeholder, no panel icons, no stage pictures.
struct StandInMedia final : StageMedia {
  [[nodiscard]] Looks FigureLooks(const std::string& /*id*/) const override { return {}; }
  [[nodiscard]] Looks PlaceholderLooks(const std::string& /*figureFile*/) const override {
    return {};
  }
  [[nodiscard]] Icons PanelIcons() const override { return {}; }
  [[nodiscard]] std::shared_ptr<engine::Sprite> Picture(const PictureRef& /*ref*/,
                                                        float /*pixelsPerUnit*/) const override {
    return nullptr;
  }
};

// The stage's objects (pool, session controller, camera, grid, spawners, background) are the
// StageScene fields the composition root's build fills in.
struct StageRig : StageScene {
  engine::HeadlessRunner runner;
  engine::Engine& engine = runner.GetEngine();
  engine::Scene& scene = runner.GetScene();
  engine::AudioSystem& audio =
      engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
  engine::OfflineRenderer& renderer = static_cast<engine::OfflineRenderer&>(audio.Device());
  engine::TweenManager& tweens = engine.AddService<engine::TweenManager>(engine);
  engine::Resources& resources = engine.AddService<engine::Resources>();

  fs::path media = ScratchDir("media");
  GameContent content;
  SceneSettings& settings = content.scene;
  CharacterDataSO& catalog = content.catalog;
  RecordingAudio sessionAudio;
  MusicManager* music = nullptr;
  SoundManager* soundManager = nullptr;
  // The main music: a quiet constant, told apart from the loops' markers by its level.
  engine::AudioClipPtr mainMusic;

  // Loop markers by character identifier (others are silent).
  std::map<std::string, int16_t> markers;

  // Loops, figures and placeholder are this rig's own stand-ins unless `generated`: then the
  // content generator's media in `mediaDir` are used as the game uses them.
  bool generated = false;

  explicit StageRig(size_t catalogEntries = 0) { Load(catalogEntries); }
  StageRig(const fs::path& mediaDir, size_t catalogEntries) : media(mediaDir), generated(true) {
    Load(catalogEntries);
  }

  void Load(size_t catalogEntries) {
    audio.BeatMaps().SetDirectory(ScratchDir("beatmaps"));
    if (generated) audio.BeatMaps().SetShippedDirectory(media / "beatmaps");
    const fs::path data = fs::path(LOOPSTAGE_SOURCE_DIR) / "content";
    settings = SceneSettingsLoader::Load(data / "scene.json", media);
    catalog = CharacterCatalogLoader::Load(
        data / "characters.json", media,
        std::vector<GameStyle>(kAllGameStyles.begin(), kAllGameStyles.end()));
    if (catalogEntries > 0 && catalogEntries < catalog.Characters.size())
      catalog.Characters.resize(catalogEntries);
    content.backgrounds = BackgroundSetLoader::Load(data / "backgrounds.json", media);
    Build();
  }

  void Build() {
    std::shared_ptr<const StageMedia> stageMedia;
    if (generated)
      stageMedia = std::make_shared<GeneratedStageMedia>(media);
    else
      stageMedia = std::make_shared<StandInMedia>();
    static_cast<StageScene&>(*this) =
        StageScene::Build(engine, content, std::move(stageMedia), &sessionAudio);
    runner.Frames(1);
  }

  // Writes every loop `themes` need for every catalog entry (markers from `markers`).
  void WriteLoops(std::initializer_list<GameStyle> themes) {
    for (const CharacterSO& entry : catalog.Characters)
      for (GameStyle theme : themes) {
        const AudioClipRef ref = entry.GetAudioClip(theme);
        if (!ref.IsSet()) continue;
        auto found = markers.find(entry.ID);
        WriteLoop(ref.path, kLoopFrames, found == markers.end() ? 0 : found->second);
        // No beats unless a test asks for them: the analysis is not what these tests are about.
        if (auto clip = audio.Clips().Get(ref.path)) audio.BeatMaps().Put(*clip, engine::BeatMap{});
      }
  }

  // What the home screen does when a theme is picked, then what the game screen does when it
  // opens; runs until the loops are ready and the placeholders are open.
  void StartSession(GameStyle style, int slots = 8) {
    game->Style = style;
    game->NumberOfCharacter = slots;
    game->GameCreate();
    sounds->CreateSound();
    sounds->Reload();
    background->SettingBackground();
    grid->CreatePosition();
    GameEvent::OnUIThemeMethod(std::string(GameStyleName(style)));
    RunUntil([this] { return sounds->IsReady(); });
    runner.Frames(20);
  }

  template <typename Pred>
  int RunUntil(Pred pred, int limit = 6000) {
    int frames = 0;
    while (!pred() && frames < limit) {
      runner.Frames(1);
      ++frames;
    }
    EXPECT_TRUE(pred()) << "condition not met in " << limit << " frames";
    return frames;
  }

  // The figure placed in `slot`, after its placeholder closed.
  engine::SceneObject* Place(const std::string& id, engine::SceneObject* slot) {
    spawn->SpawnCharacterIntoPosition(id, slot);
    runner.Frames(20);
    return spawn->CreateObjects.empty() ? nullptr : spawn->CreateObjects.back();
  }
  engine::SceneObject* PlaceAt(const std::string& id, size_t slotIndex) {
    return Place(id, spawn->RuntimeDataObjects.at(slotIndex));
  }

  [[nodiscard]] const std::string& Id(size_t index) const {
    return catalog.Characters.at(index).ID;
  }
  static Character& Of(engine::SceneObject* figure) { return *figure->GetComponent<Character>(); }

  // A tap on a figure, as the touch input publishes it.
  static void Tap(engine::SceneObject* figure) {
    engine::RaycastHit hit;
    hit.transform = figure;
    GameEvent::OnTouchBeganMethod(hit);
  }

  // The music and sound managers (application-wide: a scene that brings its own skips this).
  // The drop sound has no clip unless CountDrops gives it one, so the mix holds nothing but the
  // loops.
  void AddAudioManagers() {
    if (music) return;
    mainMusic = engine::AudioClip::FromPcm16("Main", std::vector<int16_t>(4800 * 2, 0), 2);
    engine::SceneObject& musicObject = scene.CreateObject("MusicManager");
    musicObject.SetActive(false);
    music = &musicObject.AddComponent<MusicManager>();
    music->musics = {{Music::Main, mainMusic}};
    musicObject.SetActive(true);
    soundManager = &scene.CreateObject("SoundManager").AddComponent<SoundManager>();
  }

  // Gives the drop sound a one-sample click of its own level and counts the clicks in the mix
  // (the loops must stay silent for the count to hold).
  int drops = 0;
  void CountDrops() {
    AddAudioManagers();
    std::vector<int16_t> pcm(200 * 2, 0);
    pcm[0] = pcm[1] = 3;
    soundManager->soundDics[Sound::CharacterDrop] =
        engine::AudioClip::FromPcm16("CharacterDrop", std::move(pcm), 2);
    renderer.SetSink([this](std::span<const float> samples, int64_t) {
      for (size_t i = 0; i < samples.size(); i += 2)
        if (std::lround(samples[i] * 32768.0f) == 3) ++drops;
    });
  }
  [[nodiscard]] bool MusicPlaying() const {
    return music && music->audioSource && music->audioSource->Clip() == mainMusic &&
           music->audioSource->IsPlaying();
  }

  [[nodiscard]] int ActivePlaceholders() const {
    int n = 0;
    for (auto* p : spawn->BaseObjects)
      if (p->ActiveSelf()) ++n;
    return n;
  }
};

}  // namespace stage_test
