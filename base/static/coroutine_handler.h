// The scene-independent runner for timed tasks started by static code (the engine's static task
// runner). Main thread.
#pragma once

#include "engine/time/task.h"

class CoroutineHandler {
 public:
  CoroutineHandler() = delete;

  // Runs the task on the current engine's scene-independent runner; it belongs to no
  // component and ends with the engine. Without an engine it logs a warning and answers none.
  static engine::TaskHandle StartStaticCoroutine(engine::Task task);
};
