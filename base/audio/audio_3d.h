// One positional one-shot player of the SoundManager's pool: plays a clip once at a world
// position, then hands itself back through its action. Lives on a child object of the
// SoundManager. Main thread only.
#pragma once

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"

class Audio3D : public engine::Cloneable<Audio3D> {
 public:
  engine::AudioSource* sound = nullptr;  // found on first use
  std::function<void()> c_Action;
  float timer = 0;

  // Plays `clip` once at `worldPosition`, volume `volumeMultiply`; after the clip's length runs
  // `action` and switches the player off.
  void SpawnAudio3D(engine::AudioClipPtr clip, engine::Vec3 worldPosition, float volumeMultiply,
                    std::function<void()> action);
};
