/*
 * Finds where rays meet boxes, for one collider or a whole scene. RaycastAll passes over inactive
 * colliders and unmasked layers, calls Cast on the others and sorts the hits by distance; Raycast
 * takes the front of that list. Cast recomputes the world bounds on each call, so it follows the
 * object's current matrix.
 */
#include "engine/render/collider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/physics.h"

namespace engine {

void BoxCollider::WorldBounds(Vec3& min, Vec3& max) const {
  const Mat4 world = Object().WorldMatrix();
  const Vec3 half = size * 0.5f;
  min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
         std::numeric_limits<float>::max()};
  max = -min;
  // The three low bits of i choose the sign per axis: i = 5 (binary 101) gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{center.x + ((i & 1) ? half.x : -half.x),
                      center.y + ((i & 2) ? half.y : -half.y),
                      center.z + ((i & 4) ? half.z : -half.z)};
    const Vec3 w = world.MultiplyPoint(corner);
    min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
    max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
  }
}

// Intersects the ray's intervals between each axis's pair of planes. With a box from -1 to 1 and a
// ray from z = -5 along +z, the z planes give 4 and 6, so the hit is at 4 with normal (0, 0, -1).
std::optional<RaycastHit> BoxCollider::Cast(const Ray& ray, float maxDistance) {
  Vec3 lo;
  Vec3 hi;
  WorldBounds(lo, hi);
  const std::array<float, 3> o = {ray.origin.x, ray.origin.y, ray.origin.z};
  const std::array<float, 3> d = {ray.direction.x, ray.direction.y, ray.direction.z};
  const std::array<float, 3> mn = {lo.x, lo.y, lo.z};
  const std::array<float, 3> mx = {hi.x, hi.y, hi.z};
  float tEnter = 0;
  float tExit = maxDistance;
  int enterAxis = -1;
  float enterSign = 0;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to these planes is between them along its whole length or misses; dividing by
    // d[a] here could give infinities or NaN.
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < mn[a] || o[a] > mx[a]) return std::nullopt;
      continue;
    }
    float t0 = (mn[a] - o[a]) / d[a];
    float t1 = (mx[a] - o[a]) / d[a];
    float sign = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    // When the origin is inside the box, tEnter stays 0, no axis is chosen and the normal keeps
    // its default.
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = a;
      enterSign = sign;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return std::nullopt;
  }
  RaycastHit hit;
  hit.transform = ObjectPtr();
  hit.collider = this;
  hit.distance = tEnter;
  hit.point = ray.GetPoint(tEnter);
  if (enterAxis == 0) hit.normal = {enterSign, 0, 0};
  if (enterAxis == 1) hit.normal = {0, enterSign, 0};
  if (enterAxis == 2) hit.normal = {0, 0, enterSign};
  return hit;
}

std::vector<RaycastHit> Physics::RaycastAll(const Scene& scene, const Ray& ray, float maxDistance,
                                            int layerMask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (!c->IsActiveAndEnabled()) continue;
    const int layer = c->Object().layer;
    // The range check precedes the shift, which is undefined for counts outside 0 to 31.
    if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
    if (auto hit = c->Cast(ray, maxDistance)) hits.push_back(*hit);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Scene& scene, const Ray& ray, float maxDistance,
                                           int layerMask) {
  auto hits = RaycastAll(scene, ray, maxDistance, layerMask);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

}  // namespace engine
