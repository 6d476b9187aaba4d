// Spins its object while `IsActive`: every frame by `directionRotation` x `speed` x frame
// time degrees (by default -90 degrees a second about z, a loading spinner). Main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class SmartRotation : public engine::Cloneable<SmartRotation> {
 public:
  bool IsActive = false;
  engine::Vec3 directionRotation{0, 0, 2};
  float speed = -45;

  // Starts spinning from the upright pose.
  void Init();

 protected:
  void Update() override;
};
