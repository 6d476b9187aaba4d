// loopstage: the game's entry point. Chooses the window or the headless runner.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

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
#include "engine/platform/log.h"
#include "engine/platform/log_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_memory.h"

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

// The folders the game uses, for --help.
std::string FoldersHelp(const engine::Paths::Folders& folders) {
  return fmt::format(
      "Folders:\n"
      "  saves, preferences  {}\n"
      "  caches              {}\n"
      "  log, crash reports  {}   ({} and crash-*.txt)\n"
      "  screenshots         {}\n"
      "  recordings          {}\n"
      "The log goes to stderr too.",
      folders.data.string(), folders.cache.string(), folders.state.string(),
      engine::LogFile::kFileName, folders.screenshots.string(), folders.recordings.string());
}

}  // namespace

int main(int argc, char** argv) {
  engine::ReturnBigBuffersWhenFreed();
  CLI::App cli{"Loopstage: a music-mixing game"};
  LaunchOptions options;
  std::string logLevel = "info";
  cli.add_flag("--headless", options.headless, "Run without a window (fixed-step clock)");
  cli.add_option("--frames", options.frames, "Frames to run headless before quitting")
      ->check(CLI::PositiveNumber)
      ->type_name("N")
      ->capture_default_str();
  cli.add_option("--data-dir", options.dataDir,
                 "Keep saves, preferences, caches and the log in DIR instead of the folders "
                 "below (default: those folders; with --demo: OUTPUT/demo-data)")
      ->type_name("DIR");
  cli.add_flag("--demo", options.demo,
               "Play the scripted demo session (headless: writes the WAV and PNGs to --output)");
  cli.add_option("--output", options.outputDir, "Folder for the demo's WAV and PNG files")
      ->type_name("OUTPUT")
      ->capture_default_str();
  cli.add_option("--content", options.contentDir,
                 "Folder of the generated content (default: installed beside the binary, else the "
                 "build tree)")
      ->type_name("DIR");
  cli.add_option("--record", options.recordFile,
                 "Record everything the mixer plays into FILE (WAV) and an OGG beside it "
                 "(default: no recording)")
      ->type_name("FILE");
  cli.add_option("--log-level", logLevel, "Lowest level logged to stderr and the log file")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->type_name("LEVEL")
      ->capture_default_str();
  cli.set_version_flag("--version", "loopstage " LOOPSTAGE_VERSION);
  cli.get_formatter()->column_width(36);
  cli.footer([] { return FoldersHelp(engine::Paths::Defaults()); });
  CLI11_PARSE(cli, argc, argv);

  // Without a display SDL would open an invisible offscreen window; play the demo instead.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  const bool noDisplayDemo = !options.headless && !display;
  if (noDisplayDemo) options.headless = options.demo = true;
  if (options.demo && options.dataDir.empty())
    options.dataDir = DemoSession::ScratchDataDir(options.outputDir);

  const auto level = engine::LogLevelFromString(logLevel).value_or(engine::LogLevel::Info);
  engine::Log::SetConsoleLevel(level);
  const engine::Paths::Folders folders = engine::Paths::For(options.dataDir);
  const auto moved = engine::Paths::MoveEarlierFiles(folders);
  const auto logFile = engine::LogFile::Open(folders.state, {.minimum = level});
  if (logFile) engine::CrashReport::Install(folders.state);
  for (const auto& [from, to] : moved)
    engine::Log::Info("[Paths] moved {} to {}, where this version keeps it", from.string(),
                      to.string());
  engine::Log::Info("[loopstage] content {}",
                    ContentLocation::Resolve(options.contentDir).string());

  if (noDisplayDemo) engine::Log::Info("[loopstage] no display: running the headless demo");
  if (!options.headless) return DemoSession::RunWindowed(options);
  if (options.demo) return DemoSession::RunHeadless(options);
  return RunHeadless(options);
}
