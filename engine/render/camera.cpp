/*
 * Converts between world units and screen pixels for an orthographic camera and picks a scene's
 * main one. UnitsPerPixel, taken from the viewport's height, is the one scale for both axes. The
 * two point conversions apply it around the viewport's centre and undo each other, up to rounding,
 * while the pixel height is above zero.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void Camera::SetScreenSize(int width, int height) {
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
}

int Camera::PixelWidth() const {
  // Rounds to the nearest pixel, halves up: 1000 * 0.3125 = 312.5 gives 313.
  return static_cast<int>(std::floor(static_cast<float>(screenWidth_) * viewportWidth + 0.5f));
}
int Camera::PixelHeight() const {
  return static_cast<int>(std::floor(static_cast<float>(screenHeight_) * viewportHeight + 0.5f));
}

float Camera::Aspect() const {
  const int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::UnitsPerPixel() const {
  const int h = PixelHeight();
  // With orthographicSize 5 and 1080 pixels this is 10 / 1080, so one unit covers 108 pixels.
  return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 eye = Object().WorldPosition();
  const float upp = UnitsPerPixel();
  // A viewport without height has a scale of 0; the point then lands on the centre and nothing is
  // divided by zero.
  const float px = upp > 0 ? (world.x - eye.x) / upp : 0;
  const float py = upp > 0 ? (world.y - eye.y) / upp : 0;
  return {
      viewportX * static_cast<float>(screenWidth_) + static_cast<float>(PixelWidth()) / 2 + px,
      viewportY * static_cast<float>(screenHeight_) + static_cast<float>(PixelHeight()) / 2 + py,
      world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec3 eye = Object().WorldPosition();
  const float upp = UnitsPerPixel();
  const float cx =
      viewportX * static_cast<float>(screenWidth_) + static_cast<float>(PixelWidth()) / 2;
  const float cy =
      viewportY * static_cast<float>(screenHeight_) + static_cast<float>(PixelHeight()) / 2;
  return {eye.x + (screen.x - cx) * upp, eye.y + (screen.y - cy) * upp, eye.z + screen.z};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  Ray ray;
  ray.origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  ray.direction = {0, 0, 1};
  return ray;
}

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->Object().tag == "MainCamera") return c;
    // Only remembered, because a tagged camera may still follow in the list.
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine
