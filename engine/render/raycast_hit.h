// What a ray cast reports about the collider it hit. Plain data; main thread.
#pragma once

#include "engine/core/math.h"

namespace engine {

class SceneObject;
class Collider;

struct RaycastHit {
  SceneObject* transform = nullptr;  // the object carrying the collider that was hit
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

}  // namespace engine
