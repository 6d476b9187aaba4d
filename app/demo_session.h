// The scripted demo: the whole game played by a scripted player through the real screens and
// input: the launch with its first ad, the home screen, two themes filled from the bar, and a
// battle to its end. Headless it runs on the fixed-step clock and writes the mix as WAV and
// the screens as PNG screenshots (deterministic); in a window the game is the player's, or
// with --demo the script plays in real time through the sound card. Main thread.
#pragma once

#include <filesystem>

#include "app/launch_options.h"

class DemoSession {
 public:
  // Returns the process exit code; errors name the file that failed.
  static int RunHeadless(const LaunchOptions& options);
  // Falls back to the headless run when no window can be opened.
  static int RunWindowed(const LaunchOptions& options);
  // The data folder a demo plays in when the command line names none: `outputDir`/demo-data,
  // emptied first, so each demo starts as a first launch and the player's saves, preferences
  // and records are neither read nor touched. A folder of that name that this function did
  // not make is left as it is (with a warning) rather than emptied.
  static std::filesystem::path ScratchDataDir(const std::filesystem::path& outputDir);
};
