#include "app/demo_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/content_location.h"
#include "app/game_composition.h"
#include "app/game_world.h"
#include "app/recording_session.h"
#include "app/scripted_player.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/render/render_service.h"
#include "game/mix/mix_controls.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/screens/canvas_system.h"
#include "game/screens/loading_canvas.h"
#include "game/session/game_manager.h"
#include "game/session/manager.h"
#include "game/stage/character.h"
#include "game/stage/character_canvas_handle.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_prefab.h"
#include "sdk/java/java_bridge.h"

namespace fs = std::filesystem;

namespace {

// Plays the script as a task of the engine, so the same script runs under the fixed-step
// runner and under the window's real-time loop: the launch with its first ad, the home
// screen, two themes filled by dragging from the bar (mute and solo on the way), and a battle
// played to its end.
class DemoDirector {
 public:
  DemoDirector(engine::Engine& engine, LaunchOptions options, GameWorld& world)
      : engine_(engine), options_(std::move(options)), world_(world), player_(engine, world) {}

  [[nodiscard]] bool Done() const { return done_; }
  [[nodiscard]] bool Failed() const { return failed_; }

  engine::Task Script(engine::OfflineRenderer* recorder) {
    engine_.StartStaticTask(player_.CloseAdsUntilStopped());
    co_await engine::WaitRealSeconds{1.5};
    Shot("launch-loading.png");
    co_await Launch();
    Shot("home.png");

    const fs::path wav = options_.outputDir / "mix-demo.wav";
    if (recorder) {
      fs::create_directories(options_.outputDir);
      if (!recorder->OpenWav(wav.string())) {
        failed_ = done_ = true;
        co_return;
      }
    }
    const double recordFrom = engine_.GetClock().RealTimeSinceStartup();
    co_await player_.PickTheme("SingleNormalBeat - 1");
    int placed = 0;
    co_await player_.PlaceCharacters(7, 2.0, &placed);
    co_await MuteAndSolo();
    co_await engine::WaitRealSeconds{1.0};
    co_await player_.WaitGameRunning();
    Shot("stage-normal.png");
    // A minute of the mix at least, the last figures playing together.
    const double recorded = engine_.GetClock().RealTimeSinceStartup() - recordFrom;
    co_await engine::WaitRealSeconds{std::max(8.0, 62.0 - recorded)};
    if (recorder) {
      recorder->CloseWav();
      engine::Log::Success("[Demo] wrote {}", wav.string());
    }
    co_await player_.GoHome();

    co_await player_.PickTheme("SingleHorrorBeat - 2");
    co_await player_.PlaceCharacters(8, 0.8, &placed);
    co_await engine::WaitRealSeconds{2.0};
    co_await player_.WaitGameRunning();
    Shot("stage-horror.png");
    co_await player_.GoHome();

    co_await player_.PickTheme("BattleBeat_Solo");
    co_await player_.PlaceCharacters(5, 0.6, &placed);
    co_await engine::WaitRealSeconds{1.0};
    co_await player_.WaitGameRunning();
    Shot("stage-battle.png");
    co_await BattleToTheEnd();
    Shot("battle-complete.png");
    player_.Stop();
    done_ = true;
  }

 private:
  // The loading bar, the consent form and the first ad, until the home screen shows.
  engine::Task Launch() {
    Manager* manager = world_.manager;
    bool adShot = false;
    for (int frame = 0; frame < 60 * 30 && manager->IsLoading; ++frame) {
      co_await player_.AnswerConsent();
      if (!adShot && player_.AdOnScreen()) {
        co_await engine::WaitRealSeconds{0.5};
        Shot("launch-ad.png");
        adShot = true;
      }
      co_await engine::NextFrame{};
    }
    engine::Log::Info("[Demo] loading over at {:.1f} s", engine_.GetClock().RealTimeSinceStartup());
    // The bar fills in a second, the overlay fades, the theme buttons pop in.
    co_await engine::WaitRealSeconds{2.5};
    co_await player_.WaitGameRunning();
  }

  // Mutes the first placed figure and solos the second through their control panels, then
  // lifts the solo again.
  engine::Task MuteAndSolo() {
    const auto& figures = world_.stage.spawn->CreateObjects;
    if (figures.size() < 2) co_return;
    auto panelOf = [](engine::SceneObject* figure) -> CharacterCanvasHandle* {
      auto* character = figure->GetComponent<Character>();
      return character ? character->CanvasHandle() : nullptr;
    };
    CharacterCanvasHandle* first = panelOf(figures[0]);
    CharacterCanvasHandle* second = panelOf(figures.back());
    // Panels show for a few seconds after a tap on the figure.
    co_await player_.WaitGameRunning();
    if (first && !first->IsShown()) {
      co_await player_.TapNode(figures[0]);
      co_await engine::WaitFrames{20};
    }
    if (first && first->MuteButton()) co_await player_.TapNode(&first->MuteButton()->Object());
    co_await engine::WaitRealSeconds{2.0};
    if (second && !second->IsShown()) {
      co_await player_.TapNode(figures.back());
      co_await engine::WaitFrames{20};
    }
    co_await player_.WaitGameRunning();
    if (second && second->HeadphoneButton())
      co_await player_.TapNode(&second->HeadphoneButton()->Object());
    co_await engine::WaitFrames{10};  // the solo switches over a few frames
    auto* firstFigure = figures[0]->GetComponent<Character>();
    auto* secondFigure = figures.back()->GetComponent<Character>();
    engine::Log::Info(
        "[Demo] {} muted: {}; {} solo: {}", figures[0]->Name(),
        firstFigure && firstFigure->GetSoundData() && firstFigure->GetSoundData()->Mute(),
        figures.back()->Name(),
        secondFigure && secondFigure->GetSoundData() && secondFigure->GetSoundData()->IsHeadphone);
    co_await engine::WaitRealSeconds{3.0};
    if (second && !second->IsShown()) {
      co_await player_.TapNode(figures.back());
      co_await engine::WaitFrames{20};
    }
    if (second && second->HeadphoneButton())
      co_await player_.TapNode(&second->HeadphoneButton()->Object());
  }

  engine::Task BattleToTheEnd() {
    CompleteUICanvas* complete = world_.popups.complete;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (complete && complete->Object().ActiveInHierarchy()) break;
      co_await engine::NextFrame{};
    }
    co_await engine::WaitRealSeconds{1.5};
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
  GameWorld& world_;
  ScriptedPlayer player_;
  bool done_ = false;
  bool failed_ = false;
};

// The native-overlay plug-in answers on a worker thread after real delays, which the fixed-step
// clock outruns, and its overlays are mirrored on screen from that thread's state. At each phase
// of a frame the headless demo waits until the worker has done what it was asked, so every
// answer, and every ad's time on screen, falls on the same frame of every run (and so does the
// sound that pauses and resumes around the ads).
class PlugInSettler final : public engine::EngineService {
 public:
  void OnFramePhase(engine::FramePhase phase) override {
    if (phase == engine::FramePhase::Input || phase == engine::FramePhase::Tweens ||
        phase == engine::FramePhase::Render || !sdk::java::JavaBridge::IsStarted())
      return;
    sdk::java::JavaBridge::Get().CallStaticMethod<bool>("com.vandel.vnativeads.OrvoStandIn",
                                                        "awaitIdle");
  }
};

}  // namespace

fs::path DemoSession::ScratchDataDir(const fs::path& outputDir) {
  // Marks the folder as the demo's own, so emptying it can never take a folder of the player's.
  constexpr const char* kMarker = ".loopstage-demo-data";
  const fs::path dir = outputDir / "demo-data";
  std::error_code ec;
  if (fs::exists(dir / kMarker, ec)) {
    fs::remove_all(dir, ec);
  } else if (!fs::is_empty(dir, ec) && !ec) {
    engine::Log::Warning("[Demo] {} was not made by a demo; playing in it as it is", dir.string());
    return dir;
  }
  fs::create_directories(dir, ec);
  (void)engine::WriteFileAtomically(dir / kMarker, "");
  if (ec) engine::Log::Warning("[Demo] cannot prepare {}: {}", dir.string(), ec.message());
  return dir;
}

int DemoSession::RunHeadless(const LaunchOptions& options) {
  try {
    engine::Engine engine(std::make_unique<engine::FixedStepSource>());
    GameComposition::InstallPlatform(engine, options);
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto* recorder = static_cast<engine::OfflineRenderer*>(&audio.Device());
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    engine::OffscreenTarget::Install(engine, 1920, 1080);
    GameWorldSettings settings;
    settings.autoAnswerDialogs = true;
    GameWorld world(engine, ContentLocation::Resolve(options.contentDir), settings);
    DemoDirector director(engine, options, world);
    engine.StartStaticTask(director.Script(recorder));
    engine.AddService<PlugInSettler>();
    // Ten minutes of game time at most; the script takes about two.
    for (int frame = 0; frame < 60 * 60 * 10 && !director.Done(); ++frame) engine.Frame();
    if (!director.Done()) engine::Log::Error("[Demo] the script did not finish");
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
      headless.headless = headless.demo = true;
      if (!options.demo && options.dataDir.empty())
        headless.dataDir = ScratchDataDir(options.outputDir);
      return RunHeadless(headless);
    }
    // The player answers the consent form and the rating dialog on screen (the script lets
    // the stand-ins answer them).
    GameWorldSettings settings;
    settings.review.answer = sdk::review::ReviewSettings::Answer::Wait;
    settings.autoAnswerDialogs = options.demo;
    settings.program = std::filesystem::read_symlink("/proc/self/exe");
    GameWorld world(engine, ContentLocation::Resolve(options.contentDir), settings);
    // A mix file named on the command line opens as My mixes opens it, once home is up.
    if (!options.mixFile.empty() && world.mixes.controls)
      world.mixes.controls->Open(options.mixFile);
    // The window is the player's; with --demo the script plays in it instead.
    std::unique_ptr<DemoDirector> director;
    if (options.demo) {
      director = std::make_unique<DemoDirector>(engine, options, world);
      engine.StartStaticTask(director->Script(nullptr));
    }
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    engine::SdlWindow::Run(engine);
    if (recording) recording->Finish();
    return EXIT_SUCCESS;
  } catch (const std::exception& e) {
    engine::Log::Error("[loopstage] {}", e.what());
    return EXIT_FAILURE;
  }
}
