/*
 * Turns sprites, quads and loose triangles into vertices, appended to texture batches in call
 * order. AddSprite computes corners and texture coordinates and hands them to AddQuad; AddQuad and
 * AddTriangles both get their target from BatchFor.
 */
#include "engine/render/draw_list.h"

#include <array>

#include "engine/render/sprite.h"

namespace engine {

// The reference points into batches_, so it holds only until the next batch is added or the list
// is cleared.
DrawBatch& DrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
  // Consecutive draws of one texture share a batch; anything else starts a new one so the
  // drawing order is kept.
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, {}});
  return batches_.back();
}

void DrawList::AddQuad(const std::shared_ptr<Texture>& texture, std::span<const Vec3, 4> corners,
                       std::span<const Vec2, 4> uvs, Color color) {
  DrawBatch& b = BatchFor(texture);
  // Two triangles share the diagonal from corner 0 to corner 2.
  static constexpr std::array<std::size_t, 6> kOrder = {0, 1, 2, 0, 2, 3};
  for (std::size_t i : kOrder) b.vertices.push_back({corners[i], color, uvs[i]});
}

void DrawList::AddTriangles(const std::shared_ptr<Texture>& texture,
                            std::vector<DrawVertex> vertices) {
  DrawBatch& b = BatchFor(texture);
  b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.end());
}

void DrawList::AddSprite(const Sprite& sprite, const Mat4& world, Color color, bool flipX,
                         bool flipY) {
  const auto& texture = sprite.GetTexture();
  // A texture with a zero side would make the divisions below divide by zero.
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return;
  const Vec2 size = sprite.WorldSize();
  const Vec2 pivot = sprite.Pivot();
  // The pivot is a fraction of the size: pivot.x 0.5 and width 4 give x0 = -2 and x1 = 2.
  const float x0 = -pivot.x * size.x;
  const float x1 = x0 + size.x;
  const float y0 = -pivot.y * size.y;
  const float y1 = y0 + size.y;
  const std::array<Vec3, 4> corners = {
      world.MultiplyPoint({x0, y0, 0}), world.MultiplyPoint({x1, y0, 0}),
      world.MultiplyPoint({x1, y1, 0}), world.MultiplyPoint({x0, y1, 0})};
  const IntRect r = sprite.Rect();
  const auto tw = static_cast<float>(texture->Width());
  const auto th = static_cast<float>(texture->Height());
  float u0 = static_cast<float>(r.x) / tw;
  float u1 = static_cast<float>(r.x + r.width) / tw;
  float vTop = static_cast<float>(r.y) / th;
  float vBottom = static_cast<float>(r.y + r.height) / th;
  // Flipping swaps texture coordinates and leaves the corners alone, so the sprite mirrors within
  // the same rectangle even when its pivot is off centre.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  const std::array<Vec2, 4> uvs = {{{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}}};
  AddQuad(texture, corners, uvs, color);
}

}  // namespace engine
