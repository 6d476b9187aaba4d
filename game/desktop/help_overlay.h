// The help overlay: every key of keyboard-only play (the kKeyHelp table) on a panel over the
// whole screen, opened and closed with H or F1 (KeyboardPlay), the help buttons, or a click on
// the dimmed backdrop. Shown = its object switched on. A component on the overlay's root;
// main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class HelpOverlay : public engine::Cloneable<HelpOverlay> {
 public:
  [[nodiscard]] bool IsShown() const { return Object().ActiveSelf(); }
  void Show();
  void Hide();
  void Toggle();
};
