/*
 * Switches the overlay's object on and off; a call that asks for the present state does nothing,
 * and opening also raises it above its siblings.
 */
#include "game/desktop/help_overlay.h"

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

void HelpOverlay::Show() {
  if (IsShown()) return;
  Object().SetActive(true);
  Object().SetAsLastSibling();  // above the screens, popups and overlays
  engine::Log::Info("[HelpOverlay] Show");
}

void HelpOverlay::Hide() {
  if (!IsShown()) return;
  Object().SetActive(false);
  engine::Log::Info("[HelpOverlay] Hide");
}

void HelpOverlay::Toggle() {
  if (IsShown())
    Hide();
  else
    Show();
}
