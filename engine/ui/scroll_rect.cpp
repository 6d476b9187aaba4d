/*
 * Scrolls by writing the content's local x and y, driven by pointer drags, the wheel, ScrollBy or
 * leftover speed. The drag handlers note where pointer and content began, and OnDrag places the
 * content relative to that. Update measures the speed while a drag lasts and lets the content
 * glide on afterwards. Each of these moves first asks ClampOffset for the correction that keeps
 * the content at the view's edges.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  return viewport ? viewport : Object().GetComponent<RectTransform>();
}

// Measured in the view's space, not the content's: the content moves during a drag, and an offset
// taken in its space would change with it.
Vec2 ScrollRect::LocalPointer(Vec2 screen) const {
  RectTransform* view = View();
  const Canvas* canvas = Object().GetComponentInParent<Canvas>();
  if (!view || !canvas) return screen;
  const Vec3 local =
      view->Object().WorldMatrix().Inverse().MultiplyPoint(canvas->ScreenToWorld(screen));
  return {local.x, local.y};
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& /*data*/) {
  // A press stops a running glide, even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  if (!content) return;
  pointerStart_ = LocalPointer(data.position);
  const Vec3 p = content->Object().localPosition;
  contentStart_ = {p.x, p.y};
  previousPosition_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  if (!content || !dragging_) return;
  const Vec2 offset = LocalPointer(data.position) - pointerStart_;
  // Counted from the start of the drag, not added up event by event, so a pointer that went 50
  // units past the edge must come back those 50 before the content moves again.
  Vec2 target = contentStart_ + offset;
  const Vec3 now = content->Object().localPosition;
  Vec2 delta = target - Vec2{now.x, now.y};
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  delta = delta + ClampOffset(delta);
  SetContentPosition(Vec2{now.x, now.y} + delta);
}

void ScrollRect::OnEndDrag(const PointerEventData& /*data*/) {
  dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& data) {
  // During a drag the pointer alone decides the position; the next OnDrag would undo a wheel step.
  if (!content || dragging_) return;
  const float step = data.scrollDelta * scrollSensitivity;
  // Up shows what lies above, or for a sideways view what lies to the left.
  ScrollBy(vertical ? Vec2{0, -step} : Vec2{step, 0});
}

void ScrollRect::ScrollBy(Vec2 delta) {
  if (!content) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // Otherwise a glide in progress would carry on from the new place.
  velocity_ = {};
  delta = delta + ClampOffset(delta);
  const Vec3 now = content->Object().localPosition;
  SetContentPosition(Vec2{now.x, now.y} + delta);
}

bool ScrollRect::ContentBounds(Vec2& lo, Vec2& hi) const {
  RectTransform* view = View();
  if (!content || !view) return false;
  // Content bounds in the viewport's space (content is the viewport's child).
  std::array<Vec3, 4> corners;
  content->GetWorldCorners(corners);
  const Mat4 toView = view->Object().WorldMatrix().Inverse();
  // Inverted extremes, so the first corner sets both bounds.
  lo = {1e30f, 1e30f};
  hi = {-1e30f, -1e30f};
  for (const Vec3& c : corners) {
    const Vec3 l = toView.MultiplyPoint(c);
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
  }
  return true;
}

ScrollRect::Overflow ScrollRect::Hidden() const {
  Vec2 lo;
  Vec2 hi;
  if (!ContentBounds(lo, hi)) return {};
  const Rect v = View()->GetRect();
  // With the view at 0..100 and the content at -30..150, 30 is hidden on the left and 50 on the
  // right.
  return {std::max(0.0f, v.xMin() - lo.x), std::max(0.0f, hi.x - v.xMax()),
          std::max(0.0f, v.yMin() - lo.y), std::max(0.0f, hi.y - v.yMax())};
}

Vec2 ScrollRect::ClampOffset(Vec2 delta) const {
  if (movementType == MovementType::Unrestricted || !content) return {};
  Vec2 lo;
  Vec2 hi;
  if (!ContentBounds(lo, hi)) return {};
  const Rect v = View()->GetRect();
  // A content smaller than the view is treated as the view's size around its pivot.
  const Vec2 pivot = content->pivot;
  // A content 60 wide in a 100 wide view has an excess of 40. Pivot 0 puts all of it after the
  // content, which holds its low edge to the view's low edge; pivot 1 holds the high edges
  // together.
  auto fit = [](float& a, float& b, float viewSize, float p) {
    const float excess = viewSize - (b - a);
    if (excess > 0) {
      a -= excess * p;
      b += excess * (1 - p);
    }
  };
  fit(lo.x, hi.x, v.width, pivot.x);
  fit(lo.y, hi.y, v.height, pivot.y);
  Vec2 offset;
  auto axis = [](float minC, float maxC, float minV, float maxV, float d) {
    // View 0..100, content -30..150 and a step of 40 would put the low edge at 10, so the
    // correction is -10 and the content moves 30. The small tolerance ignores rounding noise.
    const float minOffset = minV - (minC + d);
    const float maxOffset = maxV - (maxC + d);
    if (minOffset < -0.001f) return minOffset;
    if (maxOffset > 0.001f) return maxOffset;
    return 0.0f;
  };
  if (horizontal) offset.x = axis(lo.x, hi.x, v.xMin(), v.xMax(), delta.x);
  if (vertical) offset.y = axis(lo.y, hi.y, v.yMin(), v.yMax(), delta.y);
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
  content->Object().localPosition.x = position.x;
  content->Object().localPosition.y = position.y;
}

void ScrollRect::Update() {
  if (!content) return;
  const float dt = GetEngine().GetClock().UnscaledDeltaTime();
  const Vec3 now3 = content->Object().localPosition;
  const Vec2 now{now3.x, now3.y};
  if (dragging_) {
    if (dt > 0) {
      const Vec2 v = (now - previousPosition_) * (1.0f / dt);
      // Blends towards the latest speed to smooth out jitter: a frame of 0.02 s takes a fifth of
      // the difference. The cap at 1 keeps a long frame from overshooting.
      velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
  } else if (inertia && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
    // The power of dt makes the decay independent of the frame rate: a rate of 0.25 leaves half
    // the speed after 0.5 s and a quarter after 1 s.
    const float keep = std::pow(decelerationRate, dt);
    velocity_ = velocity_ * keep;
    // Decay alone only approaches zero, so a crawl below one unit per second is cut off.
    if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
    Vec2 delta = velocity_ * dt;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    const Vec2 clamp = ClampOffset(delta);
    // Reaching an edge ends the glide on that axis only.
    if (clamp.x != 0) velocity_.x = 0;
    if (clamp.y != 0) velocity_.y = 0;
    SetContentPosition(now + delta + clamp);
  } else if (!inertia) {
    velocity_ = {};
  }
  const Vec3 after = content->Object().localPosition;
  // Taken after any move, so the next frame's speed covers just what happened since.
  previousPosition_ = {after.x, after.y};
}

void ScrollRect::OnCloned(const CloneMap& map) {
  content = map.Map(content);
  viewport = map.Map(viewport);
}

}  // namespace engine
