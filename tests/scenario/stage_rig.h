// The stage scene of the game, headless: a fixed-step engine with an offline-rendering audio
// system, the tween manager and the resources; the session controller, pool, slot grid, stage,
// loop players and background built as the composition root builds them, from the shipped
// content/*.json. Unless the generated media are asked for, they are replaced by loops this rig
// writes itself (all of one length, silent unless a test gives a loop a marker), and the figure
// templates by code-built ones with bare skeletons. Shared by the stage and scenario tests.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "game/content/scene_settings.h"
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

namespace stage_test {

namespace fs = std::filesystem;

// Loop length of every generated loop: half a second at 48 kHz, not a multiple of a frame's
// 800 samples.
inline constexpr int64_t kLoopFrames = 24123;

inline fs::path ScratchDir(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "stage" / name / what;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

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

struct StageRig {
  engine::HeadlessRunner runner;
  engine::Engine& engine = runner.GetEngine();
  engine::Scene& scene = runner.GetScene();
  engine::AudioSystem& audio =
      engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
  engine::OfflineRenderer& renderer = static_cast<engine::OfflineRenderer&>(audio.Device());
  engine::TweenManager& tweens = engine.AddService<engine::TweenManager>(engine);
  engine::Resources& resources = engine.AddService<engine::Resources>();

  fs::path media = ScratchDir("media");
  SceneSettings settings;
  CharacterDataSO catalog;
  RecordingAudio sessionAudio;
  MusicManager* music = nullptr;
  SoundManager* soundManager = nullptr;
  // The main music: a quiet constant, told apart from the loops' markers by its level.
  engine::AudioClipPtr mainMusic;

  PoolByID* pool = nullptr;
  GameManager* game = nullptr;
  GameSupport* support = nullptr;
  engine::Camera* camera = nullptr;
  GridInCamera* grid = nullptr;
  GameSpawn* spawn = nullptr;
  SoundSpawn* sounds = nullptr;
  BackgroundDetection* background = nullptr;

  // Loop markers by character identifier (others are silent).
  std::map<std::string, int16_t> markers;

  // Loops, figures and placeholder are this rig's own stand-ins unless `generated`: then the
  // content generator's media in `mediaDir` are used as they are.
  bool generated = false;

  explicit StageRig(size_t catalogEntries = 0) { Load(catalogEntries); }
  StageRig(const fs::path& mediaDir, size_t catalogEntries) : media(mediaDir), generated(true) {
    Load(catalogEntries);
  }

  void Load(size_t catalogEntries) {
    audio.BeatMaps().SetDirectory(ScratchDir("beatmaps"));
    if (generated) audio.BeatMaps().SetShippedDirectory(media / "beatmaps");
    const fs::path content = fs::path(LOOPSTAGE_SOURCE_DIR) / "content";
    settings = SceneSettingsLoader::Load(content / "scene.json", media);
    catalog = CharacterCatalogLoader::Load(
        content / "characters.json", media,
        std::vector<GameStyle>(kAllGameStyles.begin(), kAllGameStyles.end()));
    if (catalogEntries > 0 && catalogEntries < catalog.Characters.size())
      catalog.Characters.resize(catalogEntries);
    Build();
  }

  void Build() {
    pool = &scene.CreateObject("PoolByID").AddComponent<PoolByID>();

    engine::SceneObject& session = scene.CreateObject("GameManager");
    support = &session.AddComponent<GameSupport>();
    game = &session.AddComponent<GameManager>();
    const auto& g = settings.gameManager;
    game->Style = g.Style;
    game->NumberOfCharacter = g.NumberOfCharacter;
    game->GameDefaults = g.GameDefaults;
    game->GameCustoms = g.GameCustoms;
    game->GameSupport = support;
    game->audio = &sessionAudio;

    engine::SceneObject& cameraObject = scene.CreateObject("StageCamera");
    cameraObject.localPosition = {0, settings.stageCamera.positionY, -10};
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->orthographicSize = settings.stageCamera.orthographicSize;

    engine::SceneObject& gridObject = scene.CreateObject("GridInCamera");
    grid = &gridObject.AddComponent<GridInCamera>();
    for (int i = 0; i < settings.gridInCamera.slotMarkers; ++i) {
      engine::SceneObject& marker = scene.CreateObject("Slot " + std::to_string(i), &gridObject);
      marker.SetActive(false);
      grid->_objects.push_back(&marker);
    }
    grid->padding = settings.gridInCamera.padding;
    grid->posYOffset = settings.gridInCamera.posYOffset;
    grid->camera = camera;

    engine::SceneObject& soundObject = scene.CreateObject("SoundSpawn");
    sounds = &soundObject.AddComponent<SoundSpawn>();
    sounds->SoundPrefab = &BuildSoundPlayerTemplate(scene);
    sounds->CharacterData = &catalog;

    engine::SceneObject& spawnObject = scene.CreateObject("GameSpawn");
    spawn = &spawnObject.AddComponent<GameSpawn>();
    spawn->GameCamera = camera;
    spawn->CharacterData = &catalog;
    spawn->GrayPrefab = generated
                            ? LoadPlaceholderTemplate(scene, settings.gameSpawn.GrayPrefab.path)
                            : &BuildPlaceholderTemplate(scene);
    ASSERT_NE(spawn->GrayPrefab, nullptr);

    const auto& colours = settings.characterTemplate;
    for (const CharacterSO& entry : catalog.Characters) {
      if (generated) {
        engine::SceneObject* figure = LoadFigureTemplate(scene, entry.Prefab.path);
        ASSERT_NE(figure, nullptr) << entry.Prefab.path;
        resources.Register(entry.Prefab.path, figure);
        continue;
      }
      FigureTemplateRecipe recipe;
      recipe.id = entry.ID;
      recipe.activeColor = {colours._activeColor.r, colours._activeColor.g, colours._activeColor.b,
                            colours._activeColor.a};
      recipe.inactiveColor = {colours._inactiveColor.r, colours._inactiveColor.g,
                              colours._inactiveColor.b, colours._inactiveColor.a};
      resources.Register(entry.Prefab.path, &BuildFigureTemplate(scene, recipe));
    }

    engine::SceneObject& backgroundObject = scene.CreateObject("Background");
    background = &backgroundObject.AddComponent<BackgroundDetection>();
    engine::SceneObject& base = scene.CreateObject("Base", &backgroundObject);
    background->backgroudBase = &base.AddComponent<engine::SpriteRenderer>();
    engine::SceneObject& flash = scene.CreateObject("Flash", &backgroundObject);
    background->BackgroundEffect = background->backgroudEffect =
        &flash.AddComponent<engine::SpriteRenderer>();
    background->BackgroundEffect->color.a = 0;
    for (GameStyle style : kAllGameStyles) {
      engine::SceneObject& light = scene.CreateObject(
          std::string("Light ") + std::string(GameStyleName(style)), &backgroundObject);
      background->backgroundDatas.push_back({style, nullptr, nullptr, &light});
    }
    for (int i = 0; i < 2; ++i)
      background->speakers.push_back(
          &scene.CreateObject("Speaker " + std::to_string(i), &backgroundObject));
    background->ModeObject = &scene.CreateObject("ModeObject", &backgroundObject);
    background->Mode3Object = &scene.CreateObject("Mode3Object", &backgroundObject);
    background->Mode3SplitObject = &scene.CreateObject("Mode3Split", background->Mode3Object);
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
