// The monkey: plays the whole game headless with random input, application events and ad
// faults for a number of simulated hours and checks every minute that it still runs, unfreezes
// and saves. `monkey --hours 6 --seed 3 --report soak-3.txt`.
#include <CLI/CLI.hpp>

#include <optional>

#include "engine/platform/process_memory.h"
#include "tools/monkey/monkey_session.h"

// NOLINTNEXTLINE(bugprone-exception-escape): std::terminate prints one that escapes
int main(int argc, char** argv) {
  engine::ReturnBigBuffersWhenFreed();
  CLI::App app{"Plays Loopstage headless with a random player and misbehaving ad stand-ins"};
  MonkeyOptions options;
  std::optional<double> hours;
  std::optional<double> minutes;
  app.add_option("--hours", hours, "Simulated hours to play")->check(CLI::PositiveNumber);
  app.add_option("--minutes", minutes, "Simulated minutes to play (instead of --hours)")
      ->check(CLI::PositiveNumber)
      ->excludes("--hours");
  app.add_option("--seed", options.seed, "Seed of every random choice")->capture_default_str();
  app.add_option("--report", options.reportFile, "Where to write the hourly figures");
  app.add_option("--data-dir", options.dataDir,
                 "The game's data folder (emptied first; default: a fresh temporary folder)");
  app.add_option("--content", options.contentDir, "The generated content folder");
  app.add_option("--relaunch-minutes", options.relaunchMinutes,
                 "Mean simulated minutes between a quit and relaunch (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--app-event-seconds", options.appEventSeconds,
                 "Mean simulated seconds between pauses and focus changes (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--fps", options.framesPerSecond, "Frames a second of the game's fixed-step clock")
      ->check(CLI::Range(10, 240))
      ->capture_default_str();
  app.add_flag("--verbose", options.verbose, "Show the game's log lines");
  CLI11_PARSE(app, argc, argv);
  if (minutes)
    options.minutes = *minutes;
  else if (hours)
    options.minutes = *hours * 60;
  MonkeySession session(options);
  return session.Run();
}
