/*
 * Turns a pointer press or drag into a value and shows that value by moving the anchors of two
 * nodes. The pointer becomes a fraction of the slider's own rectangle, then a value that goes
 * through SetValue, which notifies, and SetValueWithoutNotify, which limits, stores and redraws.
 * The nodes are moved only there, so writing minValue or maxValue alone does not shift them.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it reads as 0.
  if (maxValue == minValue) return 0;
  // A reversed range works too, as both differences change sign: from 10 to 0, the value 7.5 gives
  // -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float value) {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  if (wholeNumbers) value = std::round(value);
  value_ = value;
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compared after limiting and rounding, so a drag that stays on the same whole number calls no
  // listener.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  if (fillRect) fillRect->SetAnchors({0, fillRect->anchorMin.y}, {n, fillRect->anchorMax.y});
  if (handleRect)
    handleRect->SetAnchors({n, handleRect->anchorMin.y}, {n, handleRect->anchorMax.y});
}

void Slider::SetFromPointer(Vec2 screen) {
  const Canvas* canvas = Object().GetComponentInParent<Canvas>();
  auto* rt = Object().GetComponent<RectTransform>();
  if (!canvas || !rt) return;
  // Brings the pointer into the slider's own space, the one GetRect uses, so the node's position,
  // rotation and scale are accounted for.
  const Vec3 local = Object().WorldMatrix().Inverse().MultiplyPoint(canvas->ScreenToWorld(screen));
  const Rect r = rt->GetRect();
  if (r.width <= 0) return;
  const float n = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  fillRect = map.Map(fillRect);
  handleRect = map.Map(handleRect);
  onValueChanged.Remap(map);
}

}  // namespace engine
