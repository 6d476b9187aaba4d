// Finds a singleton of the scene without creating one: the screens skip a step when the
// object it needs (the application controller, the tutorial, the music) is not there.
// Main thread.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/scene.h"

template <typename T>
[[nodiscard]] T* Existing() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  // Singletons are looked up without walking the scene (the screens ask every frame).
  if constexpr (requires { T::RegisteredIfActive(); }) return T::RegisteredIfActive();
  return engine->GetScene().FindObjectOfType<T>();
}
