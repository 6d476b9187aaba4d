// A launch of the application controller over a data folder, with the platform services it
// uses: what the storage tests drive through launch, pauses and paid changes. Main thread.
#pragma once

#include <filesystem>

#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_manager.h"
#include "game/session/manager.h"

namespace loopstage_test {

// The services the controller reads at launch, over `dataDir`, with the store pointed there.
inline engine::Preferences& AddLaunchServices(engine::Engine& engine,
                                              const std::filesystem::path& dataDir) {
  RuntimeStorageData::Reset();
  engine.AddService<engine::Paths>(dataDir);
  auto& prefs = engine.AddService<engine::Preferences>(dataDir / "prefs.json");
  engine.AddService<engine::Device>(dataDir);
  engine.AddService<engine::TweenManager>(engine);
  RuntimeStorageData::SetUpPaths(dataDir);
  return prefs;
}

struct ManagerRig {
  explicit ManagerRig(const std::filesystem::path& dataDir) {
    prefs = &AddLaunchServices(runner.GetEngine(), dataDir);
    manager = &runner.GetScene().CreateObject("Manager").AddComponent<Manager>();
    runner.Frames(2);
  }
  ~ManagerRig() { RuntimeStorageData::Reset(); }
  ManagerRig(const ManagerRig&) = delete;
  ManagerRig& operator=(const ManagerRig&) = delete;

  engine::HeadlessRunner runner;
  engine::Preferences* prefs = nullptr;
  Manager* manager = nullptr;
};

}  // namespace loopstage_test
