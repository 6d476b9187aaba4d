// Copies of a vector with one or two coordinates replaced or moved. Pure functions.
#pragma once

#include "engine/core/math.h"

// Each helper takes its vector by value and builds a new one from the kept coordinates and the
// given one, so the caller's vector never changes and the result has to be used.
class VectorExtensions {
 public:
  VectorExtensions() = delete;

  [[nodiscard]] static constexpr engine::Vec2 WithX(engine::Vec2 v, float x) { return {x, v.y}; }
  [[nodiscard]] static constexpr engine::Vec2 WithY(engine::Vec2 v, float y) { return {v.x, y}; }

  [[nodiscard]] static constexpr engine::Vec3 WithY(engine::Vec3 v, float y) {
    return {v.x, y, v.z};
  }
  [[nodiscard]] static constexpr engine::Vec3 WithZ(engine::Vec3 v, float z) {
    return {v.x, v.y, z};
  }
  [[nodiscard]] static constexpr engine::Vec3 WithXY(engine::Vec3 v, float x, float y) {
    return {x, y, v.z};
  }
  // Shifts the coordinate instead of replacing it: {1, 2, 3} with 5 gives {6, 2, 3}.
  [[nodiscard]] static constexpr engine::Vec3 AddX(engine::Vec3 v, float x) {
    return {v.x + x, v.y, v.z};
  }
  [[nodiscard]] static constexpr engine::Vec3 AddY(engine::Vec3 v, float y) {
    return {v.x, v.y + y, v.z};
  }
};
