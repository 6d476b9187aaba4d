// The background music: one looping player that plays the clip of a Music key. One instance for
// the whole run (kept across scene loads). Main thread only.
#pragma once

#include <map>
#include <vector>

#include "base/audio/music.h"
#include "base/pattern/mono_singleton_global.h"
#include "engine/audio/audio_source.h"

class MusicManager : public engine::Cloneable<MusicManager, MonoSingletonGlobal<MusicManager>> {
 public:
  // Set in the scene.
  std::vector<MusicTable> musics;
  // The music player; when none is set, the object's own audio source (added if missing).
  engine::AudioSource* audioSource = nullptr;

  std::map<Music, engine::AudioClipPtr> musicDics;
  float _musicVoluime = 1.0f;

  // Plays the key's clip (none when the key is missing) looping at _musicVoluime * _volume.
  void PlaySound(Music sound, float _volume);
  void PauseSound();
  void UnPauseSound();
  void Turn(bool isEnble);
  // _musicVoluime = toVolume; the player's volume glides there over 3 s.
  void VolumeChange(float toVolume);

  [[nodiscard]] engine::AudioClipPtr ConvertToClip(Music music) const;

 protected:
  void Awake() override;
};
