// loopstage: the game's entry point. Chooses the window or the headless runner.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <exception>
#include <memory>

#include "app/content_location.h"
#include "app/demo_session.h"
#include "app/game_composition.h"
#include "app/game_world.h"
#include "app/install_layout.h"
#include "app/recording_session.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/log.h"
#include "engine/platform/log_file.h"
#include "engine/platform/paths.h"

#ifndef LOOPSTAGE_VERSION
#define LOOPSTAGE_VERSION "0.1.0"
#endif

namespace {

// The game headless for a number of frames with nobody playing: the launch, the first ad
// (the stand-ins answer their own dialogs), the home screen; then the quit notification.
int RunHeadless(const LaunchOptions& options) {
  try {
    engine::Engine engine(std::make_unique<engine::FixedStepSource>());
    GameComposition::InstallPlatform(engine, options);
    engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    if (!options.recordFile.empty() && !recording) return EXIT_FAILURE;
    engine::OffscreenTarget::Install(engine, 1920, 1080);
    GameWorldSettings settings;
    settings.autoAnswerDialogs = true;
    GameWorld world(engine, ContentLocation::Resolve(options.contentDir), settings);
    for (int frame = 0; frame < options.frames; ++frame) engine.Frame();
    if (recording) recording->Finish();
    engine.Quit();
    engine::Log::Info("[loopstage] ran {} frames headless ({:.2f} s of game time), then quit",
                      options.frames, engine.GetClock().Time());
    return EXIT_SUCCESS;
  } catch (const std::exception& e) {
    engine::Log::Error("[loopstage] {}", e.what());
    return EXIT_FAILURE;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Loopstage: a music-mixing game"};
  LaunchOptions options;
  std::string logLevel = "info";
  cli.add_flag("--headless", options.headless, "Run without a window (fixed-step clock)");
  cli.add_option("--frames", options.frames, "Frames to run headless before quitting")
      ->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", options.dataDir,
                 "Where saves, preferences and logs live (default: $XDG_DATA_HOME/loopstage)");
  cli.add_flag("--demo", options.demo,
               "Play the scripted demo session (headless: writes the WAV and PNGs to --output)");
  cli.add_option("--output", options.outputDir, "Folder for the demo's WAV and PNG files");
  cli.add_option("--content", options.contentDir,
                 "Folder of the generated content (default: installed or build tree)");
  cli.add_option("--record", options.recordFile,
                 "Record everything the mixer plays into FILE (WAV) and an OGG beside it");
  cli.add_option("--log-level", logLevel, "Lowest level logged to stderr and the log file")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->capture_default_str();
  cli.set_version_flag("--version", "loopstage " LOOPSTAGE_VERSION);
  cli.footer(
      "Logs go to stderr and to loopstage.log in the data dir; a crash leaves a\n"
      "crash-*.txt report beside it.");
  CLI11_PARSE(cli, argc, argv);

  const auto level = engine::LogLevelFromString(logLevel).value_or(engine::LogLevel::Info);
  engine::Log::SetConsoleLevel(level);
  const auto dataDir = options.dataDir.empty() ? engine::Paths::DefaultDataDir() : options.dataDir;
  // One game per data folder: a second one would overwrite the first one's progress. It
  // leaves before writing anything, the log included.
  std::string lockError;
  const auto instanceLock = engine::InstanceLock::Acquire(dataDir, &lockError);
  if (!instanceLock) {
    engine::Log::Error("[loopstage] {}; quitting without touching it", lockError);
    return 3;
  }
  const auto logFile = engine::LogFile::Open(dataDir, {.minimum = level});
  if (logFile) engine::CrashReport::Install(dataDir);
  engine::Log::Info("[loopstage] content {}",
                    ContentLocation::Resolve(options.contentDir).string());

  // Without a display SDL would open an invisible offscreen window; play the demo instead.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!options.headless && !display) {
    engine::Log::Info("[loopstage] no display: running the headless demo");
    options.headless = options.demo = true;
  }
  if (!options.headless) return DemoSession::RunWindowed(options);
  if (options.demo) return DemoSession::RunHeadless(options);
  return RunHeadless(options);
}
