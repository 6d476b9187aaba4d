// Base of a manager component with a single, globally reachable instance that lives with its
// scene: `class GameSpawn : public engine::Cloneable<GameSpawn, MonoSingleton<GameSpawn>>`.
// The instance registers when it awakes, a second one destroys its own object, and Instance()
// finds or creates one on demand. Main thread only.
#pragma once

#include "base/pattern/singleton_base.h"

template <typename T>
class MonoSingleton : public SingletonBase<T, false> {
 public:
  // The same as Instance().
  [[nodiscard]] static T* Get() { return SingletonBase<T, false>::Instance(); }
};
