// Triangles waiting to be drawn: world-space (or screen-space) vertices with colour and
// texture coordinates, grouped in batches by texture. Built each frame by the scene renderer
// from the drawable components; plain data, main thread.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite;

struct DrawVertex {
  Vec3 position;
  Color color;
  Vec2 uv;  // texture coordinates, 0..1, v from the top
};

struct DrawBatch {
  std::shared_ptr<Texture> texture;  // null: untextured (plain colour)
  std::vector<DrawVertex> vertices;  // three per triangle
};

class DrawList {
 public:
  // One textured quad; corners in the order bottom-left, bottom-right, top-right, top-left,
  // with their texture coordinates.
  void AddQuad(const std::shared_ptr<Texture>& texture, std::span<const Vec3, 4> corners,
               std::span<const Vec2, 4> uvs, Color color);
  // The sprite's rectangle placed by `world` (its pivot at the origin), in world units.
  void AddSprite(const Sprite& sprite, const Mat4& world, Color color, bool flipX = false,
                 bool flipY = false);
  void AddTriangles(const std::shared_ptr<Texture>& texture, std::vector<DrawVertex> vertices);

  [[nodiscard]] const std::vector<DrawBatch>& Batches() const { return batches_; }
  [[nodiscard]] std::vector<DrawBatch>& Batches() { return batches_; }
  void Clear() { batches_.clear(); }

 private:
  DrawBatch& BatchFor(const std::shared_ptr<Texture>& texture);
  std::vector<DrawBatch> batches_;
};

}  // namespace engine
