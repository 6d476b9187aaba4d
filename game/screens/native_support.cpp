/*
 * Each activation restarts the countdown with the button hidden; Update then subtracts the frame
 * time and, once below zero, swaps the text for the button.
 */
#include "game/screens/native_support.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

void NativeSupport::OnEnable() {
  timer_ = 5;
  if (btnClose) btnClose->SetActive(false);
  if (numberOfText) {
    numberOfText->Object().SetActive(true);
    numberOfText->text = "Skip ad in 3";
  }
}

void NativeSupport::Update() {
  if (timer_ <= 0) return;
  timer_ -= GetEngine().GetClock().DeltaTime();
  // The cast drops the fraction: 4.9 seconds left reads as 4.
  if (numberOfText) numberOfText->text = "Skip ad in " + std::to_string(static_cast<int>(timer_));
  if (timer_ < 0) {
    if (btnClose) btnClose->SetActive(true);
    if (numberOfText) numberOfText->Object().SetActive(false);
  }
}
