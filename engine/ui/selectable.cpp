#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  return interactable_ && AlphaGroup::AllowsInteraction(Object());
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic ? targetGraphic : Object().GetComponent<Graphic>();
  if (g) g->stateTint = IsInteractable() ? Color::White() : disabledColor;
}

void Selectable::OnCloned(const CloneMap& map) {
  targetGraphic = map.Map(targetGraphic);
}

}  // namespace engine
