// Draws a sprite at its object's transform, tinted by `color`, optionally flipped.
// Main thread.
#pragma once

#include <memory>

#include "engine/render/renderer_component.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Cloneable<SpriteRenderer, RendererComponent> {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  void Draw(DrawList& out) const override;
};

}  // namespace engine
