// Timed work of the reloading wrappers, which are plain objects rather than components:
// tasks run on the engine's scene-independent runner, are remembered here, and are stopped
// when their owner goes, so a retry never outlives its wrapper. Also the reload delay rule
// and the device's reachability as the wrappers see it. Main thread only.
#pragma once

#include <vector>

#include "engine/time/task.h"

namespace TVKit::Ads {

class ReloadTasks {
 public:
  ReloadTasks() = default;
  ReloadTasks(const ReloadTasks&) = delete;
  ReloadTasks& operator=(const ReloadTasks&) = delete;
  ~ReloadTasks() { StopAll(); }

  // Starts `task` on the running engine (dropped when none runs).
  void Start(engine::Task task);
  void StopAll();
  [[nodiscard]] size_t Running();

  // Exponential back-off: min(interval * 2^min(fails, 10), ceiling).
  [[nodiscard]] static float Delay(float interval, int consecutiveFails, float ceiling);
  // Online unless the engine's network service says the network is not reachable.
  [[nodiscard]] static bool IsOnline();

 private:
  std::vector<engine::TaskHandle> handles_;
};

}  // namespace TVKit::Ads
