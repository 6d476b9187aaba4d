/*
 * Cuts a triangle against the four sides of a rectangle in turn, keeping a convex polygon that may
 * lose or gain corners at each side, then splits what remains into triangles. Bounding-box tests
 * come first, so the full clip runs only for triangles that may cross a side.
 */
#include "engine/render/triangle_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  // Rounds to nearest: 10 to 20 at t = 0.25 is floor(12.5 + 0.5) = 13.
  auto mix = [t](Uint8 u, Uint8 v) {
    return static_cast<Uint8>(std::floor(
        static_cast<float>(u) + (static_cast<float>(v) - static_cast<float>(u)) * t + 0.5f));
  };
  return {{a.position.x + (b.position.x - a.position.x) * t,
           a.position.y + (b.position.y - a.position.y) * t},
          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
           mix(a.color.a, b.color.a)},
          {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
           a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
}

}  // namespace

// Clips one triangle to the rectangle and appends the pieces. Every triangle reaching the SDL
// renderer lies inside its target: the software rasteriser must never see pixels outside.
void ClipTriangle(const SDL_Vertex* tri, const ClipRect& r, std::vector<SDL_Vertex>& out) {
  bool inside = true;
  bool outside = false;
  float minX = 1e30f;
  float minY = 1e30f;
  float maxX = -1e30f;
  float maxY = -1e30f;
  for (int i = 0; i < 3; ++i) {
    minX = std::min(minX, tri[i].position.x);
    maxX = std::max(maxX, tri[i].position.x);
    minY = std::min(minY, tri[i].position.y);
    maxY = std::max(maxY, tri[i].position.y);
  }
  inside = minX >= r.x0 && maxX <= r.x1 && minY >= r.y0 && maxY <= r.y1;
  // Touching a side from outside counts as outside: the overlap would have no area.
  outside = maxX <= r.x0 || minX >= r.x1 || maxY <= r.y0 || minY >= r.y1;
  if (outside) return;
  if (inside) {
    out.insert(out.end(), tri, tri + 3);
    return;
  }
  std::vector<SDL_Vertex> poly(tri, tri + 3);
  std::vector<SDL_Vertex> next;
  auto clipEdge = [&](auto value, float limit, bool keepGreater) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const SDL_Vertex& a = poly[i];
      const SDL_Vertex& b = poly[(i + 1) % poly.size()];
      const float va = value(a);
      const float vb = value(b);
      const bool ina = keepGreater ? va >= limit : va <= limit;
      const bool inb = keepGreater ? vb >= limit : vb <= limit;
      if (ina) next.push_back(a);
      // An edge crossing the limit gets a new vertex there: from -10 to 30 with limit 0, t = 10 /
      // 40 = 0.25. The ends lie on different sides, so vb - va is not 0.
      if (ina != inb) next.push_back(Lerp(a, b, (limit - va) / (vb - va)));
    }
    poly.swap(next);
  };
  clipEdge([](const SDL_Vertex& v) { return v.position.x; }, r.x0, true);
  clipEdge([](const SDL_Vertex& v) { return v.position.x; }, r.x1, false);
  clipEdge([](const SDL_Vertex& v) { return v.position.y; }, r.y0, true);
  clipEdge([](const SDL_Vertex& v) { return v.position.y; }, r.y1, false);
  // Fans out from corner 0: five corners give three triangles, fewer than three give none.
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    out.push_back(poly[0]);
    out.push_back(poly[i]);
    out.push_back(poly[i + 1]);
  }
}

}  // namespace engine
