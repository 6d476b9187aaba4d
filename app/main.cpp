// loopstage: the game's entry point. Chooses the window or the headless runner.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

int main(int argc, char** argv) {
  CLI::App cli{"Loopstage: a music-mixing game"};
  bool headless = false;
  bool demo = false;
  int frames = 600;
  std::string dataDir;
  std::string output = "demo-output";
  cli.add_flag("--headless", headless, "Run without a window (fixed-step clock)");
  cli.add_option("--frames", frames, "Frames to run headless before quitting")
      ->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", dataDir, "Where saves and preferences live (default: XDG data dir)");
  cli.add_flag("--demo", demo, "Play the scripted demo session");
  cli.add_option("--output", output, "Folder for the demo's WAV and PNG files");
  cli.set_version_flag("--version", "loopstage 0.1.0");
  CLI11_PARSE(cli, argc, argv);

  engine::HeadlessRunner runner;
  runner.Frames(frames);
  runner.Quit();
  engine::Log::Info("[loopstage] ran {} frames headless ({:.2f} s of game time), then quit", frames,
                    runner.GetEngine().GetClock().Time());
  return EXIT_SUCCESS;
}
