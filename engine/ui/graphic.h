// Base of everything a canvas draws (images, text): a colour, whether it catches pointer
// rays, and the triangles it adds to the frame in world space. Its node is the object's
// RectTransform (added when missing). Effective alpha multiplies the alpha groups above it.
// Main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class DrawList;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Set by a Selectable that drives this graphic (pressed / disabled tints).
  Color stateTint = Color::White();

  [[nodiscard]] RectTransform& GetRectTransform() const;
  [[nodiscard]] Canvas* GetCanvas() const;
  // Product of the alpha groups above (and on) this object, honouring ignoreParentGroups.
  [[nodiscard]] float GroupAlpha() const;
  // Whether the pointer may hit this graphic: enabled, active, a ray target, not blocked by
  // an alpha group, inside every mask above it.
  [[nodiscard]] bool IsRaycastable() const;
  [[nodiscard]] bool HitTest(Vec3 worldPoint) const;
  // The colour drawn: color x tint x group alpha.
  [[nodiscard]] Color DrawColor() const;

  virtual void Populate(DrawList& out) const = 0;

 protected:
  void Awake() override;
};

}  // namespace engine
