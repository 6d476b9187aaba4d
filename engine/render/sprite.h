// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit density that gives its
// size in world units. Plain shared data; main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;  // y from the top of the texture
  bool operator==(const IntRect&) const = default;
};

class Sprite {
 public:
  // The whole texture, pivot at the centre, 100 pixels per world unit.
  explicit Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f,
                  Vec2 pivot = {0.5f, 0.5f});
  Sprite(std::shared_ptr<Texture> texture, IntRect rect, float pixelsPerUnit, Vec2 pivot);

  // Loads a PNG file as a whole-texture sprite; null when it cannot be read.
  [[nodiscard]] static std::shared_ptr<Sprite> LoadPng(const std::string& path,
                                                       float pixelsPerUnit = 100.0f);

  [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  [[nodiscard]] IntRect Rect() const { return rect_; }
  // Normalised pivot, (0, 0) = bottom left, (1, 1) = top right.
  [[nodiscard]] Vec2 Pivot() const { return pivot_; }
  [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in world units.
  [[nodiscard]] Vec2 WorldSize() const;
  std::string name;

 private:
  std::shared_ptr<Texture> texture_;
  IntRect rect_;
  float pixelsPerUnit_;
  Vec2 pivot_;
};

}  // namespace engine
