/*
 * Pointer clicks and calls from code pass through one check, so `onClick` fires only while active
 * and interactable.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  Press();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  onClick.Remap(map);
}

}  // namespace engine
