// A push button: a click (press and release over it) calls the `onClick` listeners while it
// is interactable. Main thread.
#pragma once

#include "engine/ui/pointer_event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(const PointerEventData& data) override;
  // Presses the button from code (as a click would), if it is active and interactable.
  void Press();
  void OnCloned(const CloneMap& map) override;
};

}  // namespace engine
