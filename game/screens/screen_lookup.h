// Finds a singleton of the scene without creating one: the screens skip a step when the
// object it needs (the application controller, the tutorial, the music) is not there.
// Main thread.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/scene.h"

template <typename T>
[[nodiscard]] T* Existing() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->GetScene().FindObjectOfType<T>() : nullptr;
}
