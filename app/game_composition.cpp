/*
 * Registers the platform services on the engine that a run is about to use. The paths go in first
 * because preferences and device are given the folder they resolve, and the log line reports that
 * same folder.
 */
#include "app/game_composition.h"

#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_manager.h"

void GameComposition::InstallPlatform(engine::Engine& engine, const LaunchOptions& options) {
  auto& paths = engine.AddService<engine::Paths>(options.dataDir);
  engine.AddService<engine::Preferences>(paths.PersistentDataPath() / "prefs.json");
  engine.AddService<engine::Device>(paths.PersistentDataPath());
  engine.AddService<engine::Network>();
  engine.AddService<engine::TweenManager>(engine);
  engine::Log::Info("[loopstage] data dir {}", paths.PersistentDataPath().string());
}
