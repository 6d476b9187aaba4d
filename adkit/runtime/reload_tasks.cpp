/*
 * Remembers the handles of tasks started on the engine so that they can be stopped together;
 * finished ones are pruned at the next Start or Running call, not when they end.
 */
#include "adkit/runtime/reload_tasks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/platform/network.h"

namespace TVKit::Ads {

void ReloadTasks::Start(engine::Task task) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  std::erase_if(handles_, [e](engine::TaskHandle h) { return !e->Tasks().IsRunning(h); });
  const engine::TaskHandle h = e->StartStaticTask(std::move(task));
  if (h.Valid()) handles_.push_back(h);
}

void ReloadTasks::StopAll() {
  engine::Engine* e = engine::Engine::Current();
  if (e)
    for (engine::TaskHandle h : handles_) e->Tasks().Stop(h);
  handles_.clear();
}

size_t ReloadTasks::Running() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return 0;
  std::erase_if(handles_, [e](engine::TaskHandle h) { return !e->Tasks().IsRunning(h); });
  return handles_.size();
}

float ReloadTasks::Delay(float interval, int consecutiveFails, float ceiling) {
  // The clamp bounds the shift. With interval 2 and ceiling 15, fails of 0, 1, 2 and 3 give 2, 4,
  // 8 and 15 (16 capped).
  const int exponent = std::clamp(consecutiveFails, 0, 10);
  return std::min(interval * static_cast<float>(1 << exponent), ceiling);
}

bool ReloadTasks::IsOnline() {
  engine::Engine* e = engine::Engine::Current();
  const engine::Network* network = e ? e->GetService<engine::Network>() : nullptr;
  // A missing engine or network service counts as online, so callers keep to timed retries instead
  // of waiting for a network.
  return !network || network->IsReachable();
}

}  // namespace TVKit::Ads
