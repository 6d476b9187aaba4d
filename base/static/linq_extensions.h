// Iteration helpers: over the direct children of a scene object, and over the elements of an
// array or any other range, in order. Main thread for scene objects.
#pragma once

#include <ranges>
#include <utility>

#include "engine/core/scene_object.h"

class LinqExtensions {
 public:
  LinqExtensions() = delete;

  // `action(child)` for each direct child in order; the children are read up front, so the
  // action may reparent or destroy them. A missing parent does nothing.
  template <typename Action>
  static void ForChild(const engine::SceneObject* parent, Action&& action) {
    if (!parent) return;
    for (engine::SceneObject* child : parent->Children()) action(child);
  }

  // `action(element)` for each element in order; a missing array does nothing.
  template <std::ranges::input_range Range, typename Action>
  static void ForEach(Range* array, Action&& action) {
    if (array) ForEach(*array, std::forward<Action>(action));
  }
  template <std::ranges::input_range Range, typename Action>
  static void ForEach(Range&& array, Action&& action) {
    for (auto&& element : array) action(element);
  }

  template <std::ranges::input_range Range, typename Action>
  static void SimpleForEach(Range&& array, Action&& action) {
    for (auto&& element : array) action(element);
  }
};
