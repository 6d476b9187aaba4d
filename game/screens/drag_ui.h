// The drag handle on a bar item's icon: pointer down, drag and up become the OnUIDragDown,
// OnUIDrag and OnUIDragUp events with the item's name, and the icon follows the pointer; all
// of it only once the loops are ready. A cancelled press (a layer came up over it) ends the
// drag without a drop. A component on the "Icon" node; main thread only.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

class DragUI : public engine::Cloneable<DragUI>,
               public engine::IPointerDownHandler,
               public engine::IDragHandler,
               public engine::IPointerUpHandler {
 public:
  static constexpr float kDraggedAlpha = 0.6f;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

  [[nodiscard]] bool IsSelect() const { return isSelect_; }
  // The drag ends without a drop (the screen cancelled it): later pointer events of the same
  // press do nothing.
  void Cancel();

 protected:
  void Awake() override;

 private:
  [[nodiscard]] static bool LoopsReady();
  [[nodiscard]] std::string ItemName() const;

  engine::RectTransform* rectTransform_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::AlphaGroup* canvasGroup_ = nullptr;
  bool isSelect_ = false;
  engine::SceneObject* item_ = nullptr;  // the bar item the drag started from
};
