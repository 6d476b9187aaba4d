#include "app/demo_session.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "app/content_location.h"
#include "app/game_composition.h"
#include "app/recording_session.h"
#include "app/stage_scene.h"
#include "base/event/game_event.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/render_service.h"
#include "game/content/content_clips.h"
#include "game/session/game_manager.h"
#include "game/session/session_audio.h"
#include "game/stage/background_detection.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/sound_spawn.h"

namespace fs = std::filesystem;

namespace {

// The drop effect through one audio source; the menu music stays off while a theme plays.
class DemoAudio final : public SessionAudio {
 public:
  DemoAudio(engine::AudioSource& source, engine::AudioClipPtr drop)
      : source_(source), drop_(std::move(drop)) {}
  void PlayMainMusic(float) override {}
  void PlayCharacterDrop(float volume) override {
    if (drop_) source_.PlayOneShot(drop_, volume);
  }

 private:
  engine::AudioSource& source_;
  engine::AudioClipPtr drop_;
};

// Plays the script as a task of the engine, so the same script runs under the fixed-step
// runner and under the window's real-time loop.
class DemoDirector {
 public:
  DemoDirector(engine::Engine& engine, const LaunchOptions& options, const fs::path& contentDir)
      : engine_(engine), options_(options) {
    auto* audio = engine.GetService<engine::AudioSystem>();
    audio->BeatMaps().SetDirectory(engine.GetService<engine::Paths>()->PersistentDataPath() /
                                   "beatmaps");
    content_ = GameContentLoader::Load(contentDir, contentDir);
    auto& effects = engine.GetScene().CreateObject("Effects").AddComponent<engine::AudioSource>();
    engine::AudioClipPtr drop;
    for (const auto& row : content_.audio.sounds)
      if (row.sound == "CharacterDrop") drop = BindClip(audio->Clips(), row.clip);
    demoAudio_ = std::make_unique<DemoAudio>(effects, drop);
    stage_ = StageScene::Build(engine, content_, contentDir, demoAudio_.get());
  }

  [[nodiscard]] bool Done() const { return done_; }
  [[nodiscard]] bool Failed() const { return failed_; }

  engine::Task Script(engine::OfflineRenderer* recorder) {
    co_await engine::NextFrame{};
    const fs::path wav = options_.outputDir / "mix-demo.wav";
    if (recorder) {
      fs::create_directories(options_.outputDir);
      if (!recorder->OpenWav(wav.string())) {
        failed_ = done_ = true;
        co_return;
      }
    }
    co_await Play(GameStyle::Normal, 60.0, 7);
    if (recorder) {
      recorder->CloseWav();
      engine::Log::Success("[Demo] wrote {}", wav.string());
    }
    Shot("stage-normal.png");
    co_await Play(GameStyle::Horror, 12.0, 8);
    Shot("stage-horror.png");
    co_await Play(GameStyle::Battle, 8.0, 6);
    Shot("stage-battle.png");
    done_ = true;
  }

 private:
  // A session as the home screen starts one, then `count` characters placed one by one
  // across `seconds` of play.
  engine::Task Play(GameStyle style, double seconds, size_t count) {
    GameManager& game = *stage_.game;
    game.Style = style;
    game.NumberOfCharacter = game.IsGameCustom(style) ? 10 : 8;
    game.GameCreate();
    stage_.sounds->MuteAll();
    stage_.spawn->RemoveAllCharacter();
    stage_.sounds->CreateSound();
    stage_.sounds->Reload();
    stage_.background->SettingBackground();
    stage_.grid->CreatePosition();
    GameEvent::OnUIThemeMethod(std::string(GameStyleName(style)));
    SoundSpawn* sounds = stage_.sounds;
    co_await engine::WaitUntil{[sounds] { return sounds->IsReady(); }};
    engine::Log::Info("[Demo] {}: loops ready", GameStyleName(style));

    const auto& characters = content_.catalog.Characters;
    const double step = seconds / static_cast<double>(count + 1);
    size_t placed = 0;
    for (size_t i = 0; i < characters.size() && placed < count; i += 3) {
      co_await engine::WaitSeconds{step};
      engine::SceneObject* slot = stage_.spawn->GetOncePositionInPool();
      if (!slot) break;
      stage_.spawn->SpawnCharacterIntoPosition(characters[i].ID, slot);
      engine::Log::Info("[Demo] placed {}", characters[i].ID);
      ++placed;
    }
    co_await engine::WaitSeconds{step};
    // The control panels of the last figures close by themselves after five seconds.
    co_await engine::WaitSeconds{5.5};
  }

  void Shot(const std::string& name) {
    auto* render = engine_.GetService<engine::RenderService>();
    if (!options_.headless || !render) return;
    fs::create_directories(options_.outputDir);
    const fs::path path = options_.outputDir / name;
    if (render->CaptureScreenshot(path.string()))
      engine::Log::Success("[Demo] wrote {}", path.string());
  }

  engine::Engine& engine_;
  LaunchOptions options_;
  GameContent content_;
  std::unique_ptr<DemoAudio> demoAudio_;
  StageScene stage_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace

int DemoSession::RunHeadless(const LaunchOptions& options) {
  try {
    engine::Engine engine(std::make_unique<engine::FixedStepSource>());
    GameComposition::InstallPlatform(engine, options);
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto* recorder = static_cast<engine::OfflineRenderer*>(&audio.Device());
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    engine::OffscreenTarget::Install(engine, 1920, 1080);
    DemoDirector director(engine, options, ContentLocation::Resolve(options.contentDir));
    engine.StartStaticTask(director.Script(recorder));
    // Seven minutes of game time at most; the script takes under two.
    for (int frame = 0; frame < 60 * 60 * 7 && !director.Done(); ++frame) engine.Frame();
    if (recording) recording->Finish();
    engine.Quit();
    return director.Done() && !director.Failed() ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& e) {
    engine::Log::Error("[Demo] {}", e.what());
    return EXIT_FAILURE;
  }
}

int DemoSession::RunWindowed(const LaunchOptions& options) {
  try {
    engine::Engine engine(std::make_unique<engine::RealTimeSource>());
    GameComposition::InstallPlatform(engine, options);
    engine.AddService<engine::AudioSystem>(std::make_unique<engine::SdlAudioDevice>());
    if (!engine::SdlWindow::Install(engine, {})) {
      engine::Log::Warning("[loopstage] no window could be opened; playing the headless demo");
      LaunchOptions headless = options;
      headless.headless = true;
      return RunHeadless(headless);
    }
    DemoDirector director(engine, options, ContentLocation::Resolve(options.contentDir));
    engine.StartStaticTask(director.Script(nullptr));
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    engine::SdlWindow::Run(engine);
    return EXIT_SUCCESS;
  } catch (const std::exception& e) {
    engine::Log::Error("[loopstage] {}", e.what());
    return EXIT_FAILURE;
  }
}
