// The scripted demo: the real stage over the real content, two themes and a battle played with
// characters added one by one. Headless it runs on the fixed-step clock and writes the mix as
// WAV and the stage as PNG screenshots (deterministic); in a window it plays in real time
// through the sound card. Main thread.
#pragma once

#include "app/launch_options.h"

class DemoSession {
 public:
  // Returns the process exit code; errors name the file that failed.
  static int RunHeadless(const LaunchOptions& options);
  // Falls back to the headless run when no window can be opened.
  static int RunWindowed(const LaunchOptions& options);
};
