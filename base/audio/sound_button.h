// A control that plays its clip on the SoundManager's normal channel when pressed.
// Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

class SoundButton : public engine::Cloneable<SoundButton>,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  engine::AudioClipPtr _audio;  // set in the scene

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
};
