// Base of every component the scene renderer draws in world space (sprites, skeletons):
// a tint colour and the sorting that orders drawing. Lower sorting layers draw first, then
// lower orders, then objects farther from the camera (larger z), then scene order.
// Main thread.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class DrawList;

class RendererComponent : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Adds this component's triangles, in world space, to `out`.
  virtual void Draw(DrawList& out) const = 0;
};

}  // namespace engine
