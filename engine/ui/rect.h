// An axis-aligned rectangle: position of its lower-left corner and its size. Plain data.
#pragma once

#include "engine/core/math.h"

namespace engine {

// Stores one corner and a size, and computes the far edges on demand. Contains counts all four
// edges as inside, so a point on the border shared by two adjoining rectangles lies in both, while
// a negative width or height contains nothing. Equality compares the floats exactly.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  [[nodiscard]] constexpr float xMin() const { return x; }
  [[nodiscard]] constexpr float yMin() const { return y; }
  [[nodiscard]] constexpr float xMax() const { return x + width; }
  [[nodiscard]] constexpr float yMax() const { return y + height; }
  [[nodiscard]] constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  [[nodiscard]] constexpr Vec2 Size() const { return {width, height}; }
  [[nodiscard]] constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
