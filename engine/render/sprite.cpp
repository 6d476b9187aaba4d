/*
 * Pairs a texture area with a pivot and a pixel density, from which the size in world units is
 * worked out.
 */
#include "engine/render/sprite.h"

namespace engine {

// Reads the size from the member, as the parameter has been moved from; this relies on texture_
// being declared before rect_. A null texture gives an empty rectangle.
Sprite::Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot)
    : texture_(std::move(texture)),
      rect_{0, 0, texture_ ? texture_->Width() : 0, texture_ ? texture_->Height() : 0},
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      pivot_(pivot) {}

Sprite::Sprite(std::shared_ptr<Texture> texture, IntRect rect, float pixelsPerUnit, Vec2 pivot)
    : texture_(std::move(texture)),
      rect_(rect),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      pivot_(pivot) {}

std::shared_ptr<Sprite> Sprite::LoadPng(const std::string& path, float pixelsPerUnit) {
  auto texture = Texture::LoadPng(path);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>(std::move(texture), pixelsPerUnit);
  sprite->name = path;
  return sprite;
}

// 200 x 50 pixels at 100 per unit give 2 x 0.5.
Vec2 Sprite::WorldSize() const {
  return {static_cast<float>(rect_.width) / pixelsPerUnit_,
          static_cast<float>(rect_.height) / pixelsPerUnit_};
}

}  // namespace engine
