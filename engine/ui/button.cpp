#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  Press();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
