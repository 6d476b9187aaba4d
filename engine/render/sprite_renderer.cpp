/*
 * Queues the sprite with its object's world matrix, or nothing when no sprite is set.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/scene_object.h"
#include "engine/render/draw_list.h"

namespace engine {

void SpriteRenderer::Draw(DrawList& out) const {
  if (!sprite) return;
  out.AddSprite(*sprite, Object().WorldMatrix(), color, flipX, flipY);
}

}  // namespace engine
