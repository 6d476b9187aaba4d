/*
 * Passes a task on to the current engine, or drops it with a warning and returns an empty handle
 * when there is none.
 */
#include "base/static/coroutine_handler.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

engine::TaskHandle CoroutineHandler::StartStaticCoroutine(engine::Task task) {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) {
    engine::Log::Warning("[CoroutineHandler] no engine runs; the task is dropped");
    return {};
  }
  return engine->StartStaticTask(std::move(task));
}
