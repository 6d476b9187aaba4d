// Base of an application-wide manager component: like MonoSingleton<T>, and its object is
// marked to survive scene changes. Without IsAutoCreate a lookup that finds none answers none.
// `class Manager : public engine::Cloneable<Manager, MonoSingletonGlobal<Manager>>`.
// Main thread only.
#pragma once

#include "base/pattern/singleton_base.h"

template <typename T>
class MonoSingletonGlobal : public SingletonBase<T, true> {
 public:
  // Whether a lookup that finds no instance creates a temporary one.
  static inline bool IsAutoCreate = false;
};
