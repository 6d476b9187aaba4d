/*
 * Turns an image's settings into textured triangles. DrawnRect picks the area, SpriteUv the part
 * of the texture, and Populate cuts both by the fill amount. Shapes are worked out in a unit
 * square with (0, 0) at the bottom left; Vertex maps each point to its world position and its
 * texture coordinate together, so a partial fill crops the picture instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite) return;
  GetRectTransform().SetSize(
      {static_cast<float>(sprite->Rect().width), static_cast<float>(sprite->Rect().height)});
}

Rect Image::DrawnRect() const {
  Rect r = GetRectTransform().GetRect();
  // A sprite with a zero side has no usable aspect and would lead to a division by zero below.
  if (!preserveAspect || !sprite || sprite->Rect().width == 0 || sprite->Rect().height == 0)
    return r;
  const float aspect =
      static_cast<float>(sprite->Rect().width) / static_cast<float>(sprite->Rect().height);
  const Vec2 pivot = GetRectTransform().pivot;
  // The pivot decides where the spare space goes. A 200x100 rectangle with a square sprite has
  // ratio 2 > 1, so the width becomes 100, and with pivot.x 0.5 the left edge moves in by 50.
  if (r.width / std::max(r.height, 1e-6f) > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

namespace {

struct Uv {
  float u0, v0, u1, v1;  // u left..right, v bottom..top in texture space (v from the top)
};

// v0 belongs to the bottom edge and is the larger value, because v runs down from the top: a
// sprite at y 0 and 32 high in a 64 high texture gives v0 0.5 and v1 0.
Uv SpriteUv(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || !sprite->GetTexture()) return {0, 1, 1, 0};
  const auto tw = static_cast<float>(sprite->GetTexture()->Width());
  const auto th = static_cast<float>(sprite->GetTexture()->Height());
  const IntRect r = sprite->Rect();
  const auto x = static_cast<float>(r.x);
  const auto y = static_cast<float>(r.y);
  return {x / tw, (y + static_cast<float>(r.height)) / th, (x + static_cast<float>(r.width)) / tw,
          y / th};
}

// Local point of the rectangle at normalised (s, t) and its texture coordinate.
DrawVertex Vertex(const Mat4& world, const Rect& r, const Uv& uv, float s, float t, Color c) {
  const Vec3 p = world.MultiplyPoint({r.x + s * r.width, r.y + t * r.height, 0});
  return {p, c, {uv.u0 + (uv.u1 - uv.u0) * s, uv.v0 + (uv.v1 - uv.v0) * t}};
}

// Point where a ray from the centre of the unit square at `angle` (radians, 0 = +x,
// counter-clockwise) leaves it, in normalised coordinates.
Vec2 SquareEdge(float angle) {
  const float dx = std::cos(angle);
  const float dy = std::sin(angle);
  // The larger component reaches the edge first. At 45 degrees both are about 0.707, so the scale
  // is about 0.707 too and the point is the corner (1, 1).
  const float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * scale, 0.5f + dy * scale};
}

}  // namespace

void Image::Populate(DrawList& out) const {
  const Rect r = DrawnRect();
  if (r.width <= 0 || r.height <= 0) return;
  const Mat4 world = Object().WorldMatrix();
  const Color c = DrawColor();
  if (c.a <= 0) return;
  const Uv uv = SpriteUv(sprite);
  const std::shared_ptr<Texture> texture = sprite ? sprite->GetTexture() : nullptr;
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);

  auto quad = [&](float s0, float t0, float s1, float t1) {
    std::vector<DrawVertex> v;
    const DrawVertex a = Vertex(world, r, uv, s0, t0, c);
    const DrawVertex b = Vertex(world, r, uv, s1, t0, c);
    const DrawVertex cc = Vertex(world, r, uv, s1, t1, c);
    const DrawVertex d = Vertex(world, r, uv, s0, t1, c);
    // Two triangles sharing the diagonal from a to cc.
    v.insert(v.end(), {a, b, cc, a, cc, d});
    out.AddTriangles(texture, std::move(v));
  };

  if (type == ImageType::Simple) {
    quad(0, 0, 1, 1);
    return;
  }
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == 1)
      quad(1 - amount, 0, 1, 1);
    else
      quad(0, 0, amount, 1);
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    if (fillOrigin == 1)
      quad(0, 1 - amount, 1, 1);
    else
      quad(0, 0, 1, amount);
    return;
  }
  if (amount >= 1) {
    quad(0, 0, 1, 1);
    return;
  }
  // Radial: a fan from the centre, starting at the origin side and sweeping `amount` of a
  // turn; the square's corners inside the sweep keep the edges straight.
  constexpr float kPi = 3.14159265358979f;
  // bottom, right, top, left
  static constexpr std::array<float, 4> kStartAngle = {-kPi / 2, 0, kPi / 2, kPi};
  // The clamp keeps an origin outside 0..3 from indexing past the table.
  const float start = kStartAngle[std::clamp(fillOrigin, 0, 3)];
  const float sweep = amount * 2 * kPi * (fillClockwise ? -1.0f : 1.0f);
  std::vector<Vec2> rim{SquareEdge(start)};
  // Walk the corners in sweep order.
  std::vector<std::pair<float, Vec2>> corners;
  for (int k = 0; k < 4; ++k) {
    const float cornerAngle = kPi / 4 + static_cast<float>(k) * kPi / 2;
    float rel = fillClockwise ? start - cornerAngle : cornerAngle - start;
    // Angle from the start to the corner, measured in the sweep direction; the double fmod brings
    // negatives into 0..2 pi. Clockwise from the bottom (-90 degrees), the corner at 225 gives
    // -315, so 45. With amount 0.25 the sweep is 90 degrees and only that corner is kept.
    rel = std::fmod(std::fmod(rel, 2 * kPi) + 2 * kPi, 2 * kPi);
    if (rel < std::fabs(sweep)) corners.emplace_back(rel, SquareEdge(cornerAngle));
  }
  // The loop visits corners counter-clockwise from 45 degrees whatever the start, so without
  // sorting the fan could fold over itself.
  std::sort(corners.begin(), corners.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [rel, p] : corners) rim.push_back(p);
  rim.push_back(SquareEdge(start + sweep));
  std::vector<DrawVertex> v;
  const DrawVertex centre = Vertex(world, r, uv, 0.5f, 0.5f, c);
  // Each neighbouring pair of rim points makes one triangle with the centre.
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    v.push_back(centre);
    v.push_back(Vertex(world, r, uv, rim[i].x, rim[i].y, c));
    v.push_back(Vertex(world, r, uv, rim[i + 1].x, rim[i + 1].y, c));
  }
  out.AddTriangles(texture, std::move(v));
}

}  // namespace engine
