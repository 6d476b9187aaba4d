#include "app/demo_session.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "app/content_location.h"
#include "app/game_composition.h"
#include "app/stage_scene.h"
#include "base/event/game_event.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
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

class Demo {
 public:
  Demo(const LaunchOptions& options, const fs::path& contentDir)
      : options_(options), contentDir_(contentDir) {}

  int Run() {
    auto& engine = runner_.GetEngine();
    GameComposition::InstallPlatform(engine, options_);
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    audio.BeatMaps().SetDirectory(engine.GetService<engine::Paths>()->PersistentDataPath() /
                                  "beatmaps");
    renderer_ = static_cast<engine::OfflineRenderer*>(&audio.Device());
    render_ = &engine::OffscreenTarget::Install(engine, 1920, 1080);

    content_ = GameContentLoader::Load(contentDir_, contentDir_);
    auto& effects = runner_.GetScene().CreateObject("Effects").AddComponent<engine::AudioSource>();
    engine::AudioClipPtr drop;
    for (const auto& row : content_.audio.sounds)
      if (row.sound == "CharacterDrop") drop = BindClip(audio.Clips(), row.clip);
    demoAudio_ = std::make_unique<DemoAudio>(effects, drop);
    stage_ = StageScene::Build(engine, content_, contentDir_, demoAudio_.get());
    runner_.Frames(1);

    fs::create_directories(options_.outputDir);
    const fs::path wav = options_.outputDir / "mix-demo.wav";
    if (!renderer_->OpenWav(wav.string())) return EXIT_FAILURE;
    Play(GameStyle::Normal, 60.0, 7);
    renderer_->CloseWav();
    engine::Log::Success("[Demo] wrote {}", wav.string());
    Shot("stage-normal.png");
    Play(GameStyle::Horror, 12.0, 8);
    Shot("stage-horror.png");
    Play(GameStyle::Battle, 8.0, 6);
    Shot("stage-battle.png");
    runner_.Quit();
    return EXIT_SUCCESS;
  }

 private:
  // A session as the home screen starts one, then `count` characters placed one by one
  // across `seconds` of play.
  void Play(GameStyle style, double seconds, size_t count) {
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
    for (int i = 0; i < 6000 && !stage_.sounds->IsReady(); ++i) runner_.Frames(1);
    engine::Log::Info("[Demo] {}: loops ready", GameStyleName(style));

    const auto& characters = content_.catalog.Characters;
    const int framesPerStep = static_cast<int>(seconds * 60.0 / static_cast<double>(count + 1));
    size_t placed = 0;
    for (size_t i = 0; i < characters.size() && placed < count; i += 3) {
      runner_.Frames(framesPerStep);
      engine::SceneObject* slot = stage_.spawn->GetOncePositionInPool();
      if (!slot) break;
      stage_.spawn->SpawnCharacterIntoPosition(characters[i].ID, slot);
      engine::Log::Info("[Demo] placed {}", characters[i].ID);
      ++placed;
    }
    runner_.Frames(framesPerStep);
  }

  void Shot(const std::string& name) {
    const fs::path path = options_.outputDir / name;
    if (render_->CaptureScreenshot(path.string()))
      engine::Log::Success("[Demo] wrote {}", path.string());
  }

  LaunchOptions options_;
  fs::path contentDir_;
  engine::HeadlessRunner runner_;
  engine::OfflineRenderer* renderer_ = nullptr;
  engine::RenderService* render_ = nullptr;
  GameContent content_;
  std::unique_ptr<DemoAudio> demoAudio_;
  StageScene stage_;
};

}  // namespace

int DemoSession::Run(const LaunchOptions& options) {
  const fs::path contentDir = ContentLocation::Resolve(options.contentDir);
  try {
    Demo demo(options, contentDir);
    return demo.Run();
  } catch (const std::exception& e) {
    engine::Log::Error("[Demo] {}", e.what());
    return EXIT_FAILURE;
  }
}
