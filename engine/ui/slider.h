// A horizontal slider: a value between `minValue` and `maxValue` shown by a fill node and a
// handle node, set by pressing or dragging along the slider's own rectangle. Changing the
// value calls `onValueChanged`. Main thread.
#pragma once

#include "engine/ui/pointer_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider : public Cloneable<Slider, Selectable>,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
 public:
  RectTransform* fillRect = nullptr;    // stretched from the left to the value
  RectTransform* handleRect = nullptr;  // placed at the value
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  [[nodiscard]] float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  [[nodiscard]] float NormalizedValue() const;

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnInitializePotentialDrag(const PointerEventData& /*data*/) override {}
  void OnCloned(const CloneMap& map) override;

 private:
  void SetFromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
