// loopstage: the game's entry point. Chooses the window or the headless runner.
#include <CLI/CLI.hpp>

#include <cstdlib>

#include "app/demo_session.h"
#include "app/game_composition.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace {

int RunHeadless(const LaunchOptions& options) {
  engine::HeadlessRunner runner;
  GameComposition::InstallPlatform(runner.GetEngine(), options);
  runner.Frames(options.frames);
  runner.Quit();
  engine::Log::Info("[loopstage] ran {} frames headless ({:.2f} s of game time), then quit",
                    options.frames, runner.GetEngine().GetClock().Time());
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Loopstage: a music-mixing game"};
  LaunchOptions options;
  cli.add_flag("--headless", options.headless, "Run without a window (fixed-step clock)");
  cli.add_option("--frames", options.frames, "Frames to run headless before quitting")
      ->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", options.dataDir,
                 "Where saves and preferences live (default: $XDG_DATA_HOME/loopstage)");
  cli.add_flag("--demo", options.demo, "Play the scripted demo session");
  cli.add_option("--output", options.outputDir, "Folder for the demo's WAV and PNG files");
  cli.add_option("--content", options.contentDir,
                 "Folder of the generated content (default: installed or build tree)");
  cli.set_version_flag("--version", "loopstage 0.1.0");
  CLI11_PARSE(cli, argc, argv);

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
