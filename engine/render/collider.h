// Colliders for ray casts: an axis-aligned box in its object's space (scaled and moved with the
// object; rotation is not applied to the box). The hit reports the collider's own object as
// its transform. Main thread.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"
#include "engine/render/raycast_hit.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  // The entry distance along the ray when it meets the collider within `maxDistance`.
  [[nodiscard]] virtual std::optional<RaycastHit> Cast(const Ray& ray, float maxDistance) = 0;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};
  [[nodiscard]] std::optional<RaycastHit> Cast(const Ray& ray, float maxDistance) override;
  // World-space bounds (min, max corners).
  void WorldBounds(Vec3& min, Vec3& max) const;
};

}  // namespace engine
