/*
 * Turns a press on an icon into down, drag and up events, and shifts the icon by the pointer's
 * delta meanwhile. A press sets isSelect_; moves and releases without it are ignored, and a
 * release or a cancel clears it.
 */
#include "game/screens/drag_ui.h"

#include "base/event/game_event.h"
#include "engine/core/scene_object.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/stage/sound_spawn.h"

void DragUI::Awake() {
  rectTransform_ = Object().GetComponent<engine::RectTransform>();
  canvas_ = Object().GetComponentInParent<engine::Canvas>();
  canvasGroup_ = Object().GetComponent<engine::AlphaGroup>();
}

bool DragUI::LoopsReady() {
  auto* sounds = Existing<SoundSpawn>();
  return sounds && sounds->IsReady();
}

std::string DragUI::ItemName() const {
  // While dragged the icon hangs under the screen; the item is remembered by the screen, and
  // the event names the item the drag started from.
  return item_ ? item_->Name() : std::string();
}

void DragUI::OnPointerDown(const engine::PointerEventData& /*data*/) {
  if (!LoopsReady()) return;
  isSelect_ = true;
  // Read before the event below, because GameUICanvas answers that event by moving the icon out of
  // its item; a later read would give the screen.
  item_ = Object().Parent();
  if (!canvas_) canvas_ = Object().GetComponentInParent<engine::Canvas>();
  if (canvasGroup_) canvasGroup_->alpha = kDraggedAlpha;
  GameEvent::OnUIDragDownMethod(ItemName());
}

void DragUI::OnDrag(const engine::PointerEventData& data) {
  if (!LoopsReady() || !isSelect_) return;
  if (rectTransform_) {
    const float scale = canvas_ ? canvas_->ScaleFactor() : 1.0f;
    // Dividing by the canvas scale turns the pointer's delta into canvas units: at scale 2, a move
    // of 10 shifts the icon by 5.
    rectTransform_->SetAnchoredPosition(rectTransform_->AnchoredPosition() +
                                        data.delta * (1.0f / scale));
  }
  GameEvent::OnUIDragMethod(ItemName());
}

void DragUI::Cancel() {
  isSelect_ = false;
  if (canvasGroup_) canvasGroup_->alpha = 1;
}

void DragUI::OnPointerUp(const engine::PointerEventData& data) {
  if (!isSelect_) return;
  if (data.cancelled) {
    if (auto* screen = Object().GetComponentInParent<GameUICanvas>()) screen->CancelDrag();
    Cancel();
    return;
  }
  if (!LoopsReady()) return;
  isSelect_ = false;
  if (canvasGroup_) canvasGroup_->alpha = 1;
  GameEvent::OnUIDragUpMethod(ItemName());
}
