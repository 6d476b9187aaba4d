// Delays as timed tasks. A component starts one with StartCoroutine, static code with
// `CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds(action, 1.5));`.
// Main thread (tasks run there).
#pragma once

#include <functional>

#include "engine/time/task.h"

class CoroutineUtils {
 public:
  CoroutineUtils() = delete;

  // Waits `seconds` of game time, then calls `action` (a missing action is skipped).
  [[nodiscard]] static engine::Task DelaySeconds(std::function<void()> action, double seconds);
};
