// An orthographic camera component: it looks down +z from its object's position (the usual
// 2D set-up: the camera at z = -10, the stage at z = 0) and maps world space onto the screen.
// Screen points are in pixels of the design screen, origin bottom left, y up. Main thread.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"

namespace engine {

class Camera : public Cloneable<Camera> {
 public:
  // Half the visible height in world units.
  float orthographicSize = 5.0f;
  // Lower cameras draw first.
  float depth = 0;
  // Layers this camera draws (bit i = layer i).
  int cullingMask = ~0;
  bool clearColor = true;
  Color backgroundColor = Color::FromBytes(49, 77, 121);
  // Normalised viewport on the screen (0..1), origin bottom left.
  float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;

  // The screen the camera projects to; the render service keeps it at the design size.
  void SetScreenSize(int width, int height);
  [[nodiscard]] int PixelWidth() const;
  [[nodiscard]] int PixelHeight() const;
  [[nodiscard]] float Aspect() const;

  [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;
  // z of the screen point is the distance in front of the camera.
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Orthographic: the ray starts on the camera's plane at that screen point and runs along +z.
  [[nodiscard]] Ray ScreenPointToRay(Vec3 screen) const;
  // World units per screen pixel.
  [[nodiscard]] float UnitsPerPixel() const;

  // The first active camera of the scene whose object is tagged "MainCamera", else the
  // first active camera, else null.
  [[nodiscard]] static Camera* Main(const Scene& scene);

 private:
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
};

}  // namespace engine
