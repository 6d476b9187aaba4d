/*
 * Passes the clip to the SoundManager on press; without a manager the press is silent, and release
 * does nothing.
 */
#include "base/audio/sound_button.h"

#include "base/audio/sound_manager.h"

void SoundButton::OnPointerDown(const engine::PointerEventData& /*data*/) {
  if (SoundManager* manager = SoundManager::Instance()) manager->PlayOnShot(_audio, 1.0f);
}

void SoundButton::OnPointerUp(const engine::PointerEventData& /*data*/) {}
