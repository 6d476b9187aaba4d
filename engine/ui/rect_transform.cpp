/*
 * Resolves a node's size and position from its parent's rectangle whenever they are asked for,
 * caching nothing. ParentRect feeds Size and AnchorReference; GetRect lays the size out around the
 * pivot, and the corner and pointer queries build on it. As a parent's rectangle depends on its
 * own Size, a query climbs the chain of parent nodes.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace engine {

Rect RectTransform::ParentRect() const {
  SceneObject* parent = Object().Parent();
  if (!parent) return {};
  if (auto* rt = parent->GetComponent<RectTransform>()) return rt->GetRect();
  return {};
}

Vec2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  const float ax0 = pr.x + anchorMin.x * pr.width;
  const float ax1 = pr.x + anchorMax.x * pr.width;
  const float ay0 = pr.y + anchorMin.y * pr.height;
  const float ay1 = pr.y + anchorMax.y * pr.height;
  // In a parent spanning x -100..100, anchors 0 and 1 with pivot 0.5 give 0; both anchors at 0.25
  // give -50 whatever the pivot.
  return {ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y};
}

Vec2 RectTransform::AnchoredPosition() const {
  const Vec3 lp = Object().localPosition;
  return Vec2{lp.x, lp.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  const Vec2 p = AnchorReference() + position;
  Object().localPosition.x = p.x;
  Object().localPosition.y = p.y;
}

Vec2 RectTransform::Size() const {
  const Rect pr = ParentRect();
  // Anchors 0 and 1 in a 200 wide parent with a size delta of -20 give 180; with equal anchors the
  // size delta is the size itself.
  return {(anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y};
}

void RectTransform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(0, size.x);
  SetSizeWithCurrentAnchors(1, size.y);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // Keep the anchored position while the size changes.
  const Vec2 anchored = AnchoredPosition();
  const Rect pr = ParentRect();
  if (axis == 0)
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * pr.width;
  else
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * pr.height;
  SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Read before the anchors change, because the offset is measured from a point they define; the
  // write below then shifts the local position along with that point.
  const Vec2 anchored = AnchoredPosition();
  anchorMin = min;
  anchorMax = max;
  SetAnchoredPosition(anchored);
}

Rect RectTransform::GetRect() const {
  const Vec2 s = Size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& corners) const {
  const Rect r = GetRect();
  const Mat4 w = Object().WorldMatrix();
  corners[0] = w.MultiplyPoint({r.xMin(), r.yMin(), 0});
  corners[1] = w.MultiplyPoint({r.xMin(), r.yMax(), 0});
  corners[2] = w.MultiplyPoint({r.xMax(), r.yMax(), 0});
  corners[3] = w.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const {
  // Dropping z after the change of space projects the point along the node's own normal, even when
  // the node is rotated.
  const Vec3 local = Object().WorldMatrix().Inverse().MultiplyPoint(world);
  return GetRect().Contains({local.x, local.y});
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const {
  const Mat4 toLocal = Object().WorldMatrix().Inverse();
  // Orthographic cameras: the ray from the screen point runs along +z, so the node's plane is
  // met at the same x and y wherever it lies in depth.
  const Vec3 world =
      camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
  const Vec3 p = toLocal.MultiplyPoint({world.x, world.y, Object().WorldPosition().z});
  local = {p.x, p.y};
  return true;
}

}  // namespace engine
