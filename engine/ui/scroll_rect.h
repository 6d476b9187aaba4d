// A scroll view: dragging moves its content inside the viewport, horizontally and/or
// vertically; on release the content keeps its speed and slows down (inertia). The mouse wheel
// moves it too, `scrollSensitivity` canvas units a notch (a horizontal-only view turns the wheel
// into sideways movement: up moves the content back to its start). Clamped
// movement keeps the content covering the viewport. The content should be a child of the
// viewport. Main thread; the inertia runs in its update on unscaled frame time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Clamped };

class ScrollRect : public Cloneable<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // its own node when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second
  float scrollSensitivity = 120;    // canvas units a wheel notch moves the content

  // How far the content reaches past each edge of the viewport, in the viewport's units (0 on
  // a side where it does not): what is there to scroll to.
  struct Overflow {
    float left = 0, right = 0, bottom = 0, top = 0;
  };
  [[nodiscard]] Overflow Hidden() const;
  // Moves the content by `delta` along the axes it scrolls on, kept covering the viewport when
  // clamped; stops any inertia.
  void ScrollBy(Vec2 delta);

  [[nodiscard]] Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  [[nodiscard]] bool Dragging() const { return dragging_; }

  void OnInitializePotentialDrag(const PointerEventData& data) override;
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  void OnScroll(const PointerEventData& data) override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void Update() override;

 private:
  [[nodiscard]] RectTransform* View() const;
  [[nodiscard]] Vec2 LocalPointer(Vec2 screen) const;
  // The content's bounds in the viewport's space; false without a content or a viewport.
  bool ContentBounds(Vec2& lo, Vec2& hi) const;
  // How far the content must move to respect clamping, if it moved by `delta`.
  [[nodiscard]] Vec2 ClampOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 position);

  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 previousPosition_;
  Vec2 velocity_;
  bool dragging_ = false;
};

}  // namespace engine
