// The scripted headless demo: the real stage over the real content, two themes played with
// characters added one by one, the mix written as WAV and the stage as PNG screenshots.
// Deterministic (fixed-step clock). Main thread.
#pragma once

#include "app/launch_options.h"

class DemoSession {
 public:
  // Returns the process exit code; errors name the file that failed.
  static int Run(const LaunchOptions& options);
};
