// Copies of a colour with one channel replaced. Pure functions.
#pragma once

#include "engine/core/math.h"

class ColorExtensions {
 public:
  ColorExtensions() = delete;

  [[nodiscard]] static constexpr engine::Color WithAlpha(engine::Color color, float a) {
    return {color.r, color.g, color.b, a};
  }
};
