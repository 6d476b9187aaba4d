#include "base/ui/smart_rotation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

void SmartRotation::Init() {
  IsActive = true;
  Object().localEulerAngles = {};
}

void SmartRotation::Update() {
  if (!IsActive) return;
  const float dt = GetEngine().GetClock().DeltaTime();
  engine::Vec3& e = Object().localEulerAngles;
  e += directionRotation * (speed * dt);
  // Keep the angles in one turn so a long spin does not lose float precision.
  e = {std::fmod(e.x, 360.0f), std::fmod(e.y, 360.0f), std::fmod(e.z, 360.0f)};
}
