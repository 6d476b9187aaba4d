// loopstage: the game's entry point. Chooses the window or the headless runner.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/content_location.h"
#include "app/demo_session.h"
#include "app/game_composition.h"
#include "app/game_world.h"
#include "app/install_layout.h"
#include "app/recording_session.h"
#include "app/video_export.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/log.h"
#include "engine/platform/log_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_memory.h"
#include "game/mix/mix_controls.h"

#ifndef LOOPSTAGE_VERSION
// Used only when the build does not define the version. It has to be a string literal, because the
// --version text is formed by joining it to another literal.
#define LOOPSTAGE_VERSION "0.1.0"
#endif

namespace {

// The game headless for a number of frames with nobody playing: the launch, the first ad
// (the stand-ins answer their own dialogs), the home screen; then the quit notification.
int RunHeadless(const LaunchOptions& options) {
  try {
    // Declared first so that it is destroyed last: the world's destructor still uses the engine's
    // scene and event system.
    engine::Engine engine(std::make_unique<engine::FixedStepSource>());
    GameComposition::InstallPlatform(engine, options);
    // The platform services, the audio system and the render target all have to be installed
    // before GameWorld is constructed; it throws if the paths or the audio system are missing.
    engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto recording = RecordingSession::Begin(engine, options.recordFile);
    // A null recording is normal when no file was asked for. With a file named it means the
    // recording could not begin, and the run stops before the game is built.
    if (!options.recordFile.empty() && !recording) return EXIT_FAILURE;
    engine::OffscreenTarget::Install(engine, 1920, 1080);
    GameWorldSettings settings;
    settings.autoAnswerDialogs = true;
    GameWorld world(engine, ContentLocation::Resolve(options.contentDir), settings);
    // The mix is opened before the first frame, so the requested frames include it from the start.
    // If the world has no mix controls, the file is passed over.
    if (!options.mixFile.empty() && world.mixes.controls)
      world.mixes.controls->Open(options.mixFile);
    for (int frame = 0; frame < options.frames; ++frame) engine.Frame();
    // The recording is closed before the quit notification, so it ends with the last frame that
    // was run.
    if (recording) recording->Finish();
    engine.Quit();
    engine::Log::Info("[loopstage] ran {} frames headless ({:.2f} s of game time), then quit",
                      options.frames, engine.GetClock().Time());
    return EXIT_SUCCESS;
  } catch (const std::exception& e) {
    // By the time this runs, unwinding has already destroyed the world and the engine, so only the
    // message and the exit code remain.
    engine::Log::Error("[loopstage] {}", e.what());
    return EXIT_FAILURE;
  }
}

// The folders the game uses, for --help.
std::string FoldersHelp(const engine::Paths::Folders& folders) {
  // The arguments must keep the order of the placeholders. The log line takes two of them, the
  // state folder and then the log file's name.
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

// NOLINTNEXTLINE(bugprone-exception-escape): one that escapes aborts, and the crash report has it
int main(int argc, char** argv) {
  engine::ReturnBigBuffersWhenFreed();
  CLI::App cli{"Loopstage: a music-mixing game"};
  // The parser writes straight into these fields, and capture_default_str reads them at
  // registration. They must hold their defaults until parsing, or --help would show wrong ones.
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
  cli.add_option("--output", options.outputDir,
                 "Folder for the demo's WAV and PNG files; with --render-video, the MP4 file")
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
  cli.add_option("mix", options.mixFile, "A mix file (.loopmix) to open, as My mixes opens it")
      ->type_name("FILE.loopmix");
  cli.add_flag("--render-video", options.renderVideo,
               "Export the mix file to an MP4 video (H.264 and AAC) at --output, headless");
  cli.add_option("--size", options.videoSize, "Video export: picture size")
      ->type_name("WxH")
      ->capture_default_str();
  cli.add_option("--fps", options.videoFps, "Video export: frames per second")
      ->check(CLI::IsMember({30, 60}))
      ->type_name("30|60")
      ->capture_default_str();
  int videoJobs = 4;
  cli.add_option("--jobs", videoJobs, "Video export: processes drawing the pictures")
      ->check(CLI::Range(1, 16))
      ->type_name("N")
      ->capture_default_str();
  std::string videoPart;
  // The empty group name keeps this option out of --help, as it does for --video-threads below.
  cli.add_option("--video-part", videoPart, "Video export: render only part I/N of the pictures")
      ->group("");
  int videoThreads = 4;
  cli.add_option("--video-threads", videoThreads, "Video export: encoder threads a process")
      ->group("");
  cli.add_option("--log-level", logLevel, "Lowest level logged to stderr and the log file")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->type_name("LEVEL")
      ->capture_default_str();
  cli.set_version_flag("--version", "loopstage " LOOPSTAGE_VERSION);
  cli.get_formatter()->column_width(36);
  // Given as a function, so the folders are worked out only when the help is printed. It lists the
  // default folders, whatever --data-dir says.
  cli.footer([] { return FoldersHelp(engine::Paths::Defaults()); });
  // The macro returns from main on --help, --version or a bad argument, so in those cases no lock
  // is taken and no log file is opened.
  CLI11_PARSE(cli, argc, argv);

  // Without a display SDL would open an invisible offscreen window; play the demo instead.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // An explicit --headless keeps its meaning without a display: it runs the plain headless game,
  // not the demo.
  const bool noDisplayDemo = !options.headless && !display;
  if (noDisplayDemo) options.headless = options.demo = true;
  // Has to follow the display check, so that a demo chosen for lack of a display also gets a
  // scratch folder and leaves the player's saves alone. An explicit --data-dir wins.
  if (options.demo && options.dataDir.empty())
    options.dataDir = DemoSession::ScratchDataDir(options.outputDir);

  const auto level = engine::LogLevelFromString(logLevel).value_or(engine::LogLevel::Info);
  engine::Log::SetConsoleLevel(level);
  const engine::Paths::Folders folders = engine::Paths::For(options.dataDir);
  // One game per data folder: a second one would overwrite the first one's progress. It
  // leaves before writing anything, the log included.
  std::string lockError;
  // The lock is held by this local until main returns, so it spans whichever mode runs below. It
  // belongs to the data folder: a run with another --data-dir can go on alongside.
  const auto instanceLock = engine::InstanceLock::Acquire(folders.data, &lockError);
  if (!instanceLock) {
    engine::Log::Error("[loopstage] {}; quitting without touching it", lockError);
    // A code of its own, so a caller can tell a folder in use from an ordinary failure.
    return 3;
  }
  // Files are moved before the log is opened in its folder. The list is kept and reported further
  // down, so that the messages reach the log file too.
  const auto moved = engine::Paths::MoveEarlierFiles(folders);
  const auto logFile = engine::LogFile::Open(folders.state, {.minimum = level});
  if (logFile) engine::CrashReport::Install(folders.state);
  for (const auto& [from, to] : moved)
    engine::Log::Info("[Paths] moved {} to {}, where this version keeps it", from.string(),
                      to.string());
  engine::Log::Info("[loopstage] content {}",
                    ContentLocation::Resolve(options.contentDir).string());

  if (options.renderVideo) {
    VideoExportOptions video;
    // The default output names a folder for the demo, so an output still equal to it counts as not
    // given.
    if (options.mixFile.empty() || options.outputDir == LaunchOptions{}.outputDir) {
      engine::Log::Error("[loopstage] --render-video needs a mix file and --output OUT.mp4");
      return EXIT_FAILURE;
    }
    if (!VideoExport::ParseSize(options.videoSize, video.width, video.height)) {
      engine::Log::Error("[loopstage] --size {}: give WIDTHxHEIGHT, even, 64 to 4096",
                         options.videoSize);
      return EXIT_FAILURE;
    }
    video.mixFile = options.mixFile;
    video.output = options.outputDir;
    video.fps = options.videoFps;
    video.contentDir = ContentLocation::Resolve(options.contentDir);
    // The export's own engine keeps its files apart from the player's.
    video.dataDir = options.dataDir.empty() ? folders.cache / "video-export" : options.dataDir;
    video.parts = videoJobs;
    video.threads = videoThreads;
    video.program = std::filesystem::read_symlink("/proc/self/exe");
    // Overrides the part count set from --jobs. Parts count from 0: "0/4" to "3/4" are accepted,
    // while "4/4", a negative index or a missing number is refused.
    if (!videoPart.empty() &&
        (std::sscanf(videoPart.c_str(), "%d/%d", &video.part, &video.parts) != 2 ||
         video.part < 0 || video.part >= video.parts)) {
      engine::Log::Error("[loopstage] --video-part {}: give I/N", videoPart);
      return EXIT_FAILURE;
    }
    // Returns ahead of the choice below, so an export on a machine without a display does not turn
    // into the demo.
    return VideoExport::RunCommandLine(video);
  }

  // Reported only now, because the log file was not open when the choice was made.
  if (noDisplayDemo) engine::Log::Info("[loopstage] no display: running the headless demo");
  // The window comes first, so --demo with a display plays in the window; the headless demo needs
  // both flags, and --headless alone reaches the plain run.
  if (!options.headless) return DemoSession::RunWindowed(options);
  if (options.demo) return DemoSession::RunHeadless(options);
  return RunHeadless(options);
}
