// Ray casts against every active, enabled collider of a scene. Main thread.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/ray.h"
#include "engine/render/raycast_hit.h"

namespace engine {

class Scene;

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  // The nearest hit within `maxDistance` on a collider whose object's layer is in `layerMask`
  // (bit i = layer i); none when nothing is hit. Ties go to the collider found first.
  [[nodiscard]] static std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray,
                                                         float maxDistance = 1e30f,
                                                         int layerMask = kAllLayers);
  // Every hit, nearest first.
  [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Scene& scene, const Ray& ray,
                                                          float maxDistance = 1e30f,
                                                          int layerMask = kAllLayers);
};

}  // namespace engine
