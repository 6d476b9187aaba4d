/*
 * Awake hooks the click, OnClick switches the button off, and Update counts the time until it goes
 * back on.
 */
#include "base/ui/anti_spam_click.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

void AntiSpamClick::Awake() {
  button_ = Object().GetComponent<engine::Button>();
  if (!button_) return;
  alive_ = std::make_shared<bool>(true);
  button_->onClick.AddListener([this, alive = alive_] {
    if (*alive) OnClick();
  });
}

void AntiSpamClick::OnDestroy() {
  if (alive_) *alive_ = false;
}

void AntiSpamClick::OnClick() {
  if (Object().ActiveInHierarchy()) button_->SetInteractable(false);
}

void AntiSpamClick::Update() {
  // Time runs whenever the button is off, also when other code switched it off.
  if (!button_ || button_->Interactable()) return;
  elapsed_ += GetEngine().GetClock().DeltaTime();
  if (elapsed_ > time) {
    button_->SetInteractable(true);
    elapsed_ = 0;
  }
}
