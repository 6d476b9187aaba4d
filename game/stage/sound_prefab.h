// One loop player: an audio source that plays its clip looping from the moment it is created,
// muted until a figure binds it, plus the solo flag the figures' mute and solo rules share.
// Lives under SoundSpawn for the rest of the run; main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class SoundPrefab : public engine::Cloneable<SoundPrefab> {
 public:
  SoundPrefab() = default;
  // A copy starts without clip and with solo off; it finds its own audio source.
  SoundPrefab(const SoundPrefab& other) : Cloneable<SoundPrefab>(other) {}

  engine::AudioClipPtr AudioClip;
  engine::AudioSource* AudioSource = nullptr;
  bool IsHeadphone = false;

  // Takes the object's audio source, mutes it, gives it `clip`, loops it and starts it.
  void Create(engine::AudioClipPtr clip);
  [[nodiscard]] bool Mute() const;
  void SetMute(bool mute);
  // Stops the source and starts it again from the beginning.
  void Reload();
  [[nodiscard]] float GetClipLenght() const;
};
