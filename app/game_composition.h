// The composition root: installs the engine services a run needs and builds the scene from
// content data. Shared by the binary and the whole-game scenario tests. Main thread.
#pragma once

#include "app/launch_options.h"
#include "engine/core/engine.h"

class GameComposition {
 public:
  // Installs the platform services (paths, preferences, device, network, tweens) on `engine`.
  static void InstallPlatform(engine::Engine& engine, const LaunchOptions& options);
};
