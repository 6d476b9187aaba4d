// The rectangle of a UI node, laid out in its parent's rectangle by anchors (normalised points
// of the parent), a pivot (normalised point of itself), an anchored position (the pivot's
// offset from the anchor reference point) and a size delta (its size minus the anchors' span).
// The object's local position is the truth: the anchored position is read from and written to
// it, so moving the object in world space moves the node. Main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;

class RectTransform : public Cloneable<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  [[nodiscard]] Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  [[nodiscard]] Vec2 Size() const;
  void SetSize(Vec2 size);  // keeps the anchors
  // Moves the anchors, keeping the anchored position and the size delta.
  void SetAnchors(Vec2 min, Vec2 max);
  void SetSizeWithCurrentAnchors(int axis, float size);
  // In the node's own space: the pivot at the origin.
  [[nodiscard]] Rect GetRect() const;
  // World corners in the order bottom left, top left, top right, bottom right.
  void GetWorldCorners(std::array<Vec3, 4>& corners) const;
  // Whether a world point (projected on the node's plane) lies inside the rectangle.
  [[nodiscard]] bool ContainsWorldPoint(Vec3 world) const;

  // The screen point as a point of this node's own space, seen through `camera` (null: an
  // overlay canvas, where world units are screen pixels); false when it cannot be mapped.
  bool ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const;

  // The parent's rectangle in the parent's space (zero-sized at its origin without a node).
  [[nodiscard]] Rect ParentRect() const;

 private:
  [[nodiscard]] Vec2 AnchorReference() const;
};

}  // namespace engine
