// The whole game for a scenario test, as the binary composes it: the engine on the fixed-step
// clock with the platform services, offline audio and a render target (offscreen, or the
// desktop window on SDL's dummy driver), the game world over the generated content with the
// stand-ins answering their own dialogs, a scripted player, and every log line kept in a file
// among the test artefacts. The rig also watches each frame for full-screen ads coming and
// going. The log's path is printed, and recorded as the test's "log" property, so whoever runs
// the tests can keep it. One per test; main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/content_location.h"
#include "app/game_composition.h"
#include "app/game_world.h"
#include "app/launch_options.h"
#include "app/scripted_player.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "game/session/manager.h"

namespace session_rig {

namespace fs = std::filesystem;

// Every log line of the run, written as it comes, so a failed run still leaves its story.
class LogFile {
 public:
  explicit LogFile(const fs::path& path) : out_(path, std::ios::trunc) {
    sink_ = engine::Log::AddSink([this](const engine::LogLine& line) {
      out_ << '[' << engine::ToString(line.level) << "] " << line.text << '\n';
      out_.flush();
    });
  }
  ~LogFile() { engine::Log::RemoveSink(sink_); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

 private:
  std::ofstream out_;
  int sink_ = -1;
};

// One full-screen ad as the player saw it.
struct AdSeen {
  double shownAt = 0;        // real seconds since start-up
  double goneAt = -1;        // -1 while still on screen
  bool overLoading = false;  // the start-up loading phase was still running when it came
};

enum class Target { Offscreen, DummyWindow };

struct SessionRig {
  // The local date of the run: check-ins compare days of the month.
  static constexpr std::chrono::sys_days kToday{std::chrono::year{2025} / 3 / 14};

  SessionRig(const std::string& name, Target target)
      : dir(fs::path(LOOPSTAGE_TEST_ARTIFACTS) / name),
        dataDir(dir / "data"),
        logPath(dir / "session.log"),
        log((fs::remove_all(dir), fs::create_directories(dir), logPath)),
        engine(std::make_unique<engine::FixedStepSource>()) {
    std::printf("[session] log: %s\n", logPath.string().c_str());
    ::testing::Test::RecordProperty("log", logPath.string());
    RuntimeStorageData::Reset();
    // The plug-in stand-in reports a paid event for every native impression, as the real
    // plug-in does with a live account.
    setenv("LOOPSTAGE_JAVA_OPTIONS", "-Dloopstage.orvo.paid=true", 1);
    LaunchOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    GameComposition::InstallPlatform(engine, options);
    auto* device = engine.GetService<engine::Device>();
    device->SetUtcOffset(std::chrono::seconds{0});
    device->SetNowOverride(kToday + std::chrono::hours{10}, true);
    engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    if (target == Target::DummyWindow) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_RENDER_DRIVER", "software", 1);
      engine::SdlWindow::Options window;
      window.width = 320;
      window.height = 180;
      window.vsync = false;
      window.softwareRenderer = true;
      window.remember = false;
      hasWindow = engine::SdlWindow::Install(engine, window) != nullptr;
    } else {
      engine::OffscreenTarget::Install(engine, 1920, 1080);
    }
    GameWorldSettings settings;
    settings.autoAnswerDialogs = true;
    world = std::make_unique<GameWorld>(engine, ContentLocation::Resolve({}), settings);
    player = std::make_unique<ScriptedPlayer>(engine, *world);
  }
  ~SessionRig() {
    // The quit notification reaches the game while its scene is still whole, as it does when
    // the window closes.
    if (engine.IsRunning()) engine.Quit();
    player.reset();
    world.reset();
    RuntimeStorageData::Reset();
  }
  SessionRig(const SessionRig&) = delete;
  SessionRig& operator=(const SessionRig&) = delete;

  [[nodiscard]] double Now() { return engine.GetClock().RealTimeSinceStartup(); }

  // One frame, then a look at the screen.
  void Frame() {
    engine.Frame();
    const bool up = player->AdOnScreen();
    if (up && (ads.empty() || ads.back().goneAt >= 0))
      ads.push_back({Now(), -1, world->manager->IsLoading});
    if (!up && !ads.empty() && ads.back().goneAt < 0) ads.back().goneAt = Now();
  }
  // Frames until `done` or `seconds` of real time have passed; false on the time limit.
  bool RunUntil(const bool& done, double seconds) {
    const double until = Now() + seconds;
    while (!done && Now() < until) Frame();
    return done;
  }
  void RunSeconds(double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) Frame();
  }
  // Seconds since the last ad went away (a large value when none has been shown).
  [[nodiscard]] double SinceLastAdClosed() {
    if (ads.empty()) return 1e9;
    return ads.back().goneAt < 0 ? 0 : Now() - ads.back().goneAt;
  }
  // Ads that came at or after `since`.
  [[nodiscard]] std::vector<AdSeen> AdsSince(double since) const {
    std::vector<AdSeen> out;
    for (const AdSeen& ad : ads)
      if (ad.shownAt >= since) out.push_back(ad);
    return out;
  }

  fs::path dir;
  fs::path dataDir;
  fs::path logPath;
  LogFile log;
  engine::Engine engine;
  bool hasWindow = false;
  std::unique_ptr<GameWorld> world;
  std::unique_ptr<ScriptedPlayer> player;
  std::vector<AdSeen> ads;
};

// Each line of a JSON-lines file.
inline std::vector<nlohmann::json> ReadJsonLines(const fs::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace session_rig
