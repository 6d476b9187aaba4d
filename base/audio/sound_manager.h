// Sound effects by Sound key or by clip on two channels (normal and special), segment loops,
// repeated and guarded one-shots, and a growing pool of positional one-shot players (Audio3D).
// One instance for the whole run (kept across scene loads). Main thread only; every wait of
// its timed tasks is game time.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "base/audio/audio_3d.h"
#include "base/audio/sound.h"
#include "base/pattern/mono_singleton_global.h"
#include "engine/audio/audio_source.h"

class SoundManager : public engine::Cloneable<SoundManager, MonoSingletonGlobal<SoundManager>> {
 public:
  // Set in the scene; a channel left unset gets an audio source on a child object.
  engine::AudioSource* audioSourceNormal = nullptr;
  engine::AudioSource* audioSourceSpecial = nullptr;
  float _audioVolume = 1.0f;
  std::vector<SoundTable> sounds;

  std::map<Sound, engine::AudioClipPtr> soundDics;
  std::deque<Audio3D*> queue3d;
  std::optional<engine::TaskHandle> LoopSound;
  bool isPlayingAsync = false;

  void Play(engine::AudioClipPtr audioClip, bool isActive, bool isLoop);
  void PlaySpecial(engine::AudioClipPtr audioClip, bool isActive, bool isLoop);
  void Stop();
  void DisableLoopSound();
  void PlaySoundLoopWithTime(engine::AudioClipPtr audioClip, float startTime, float endTime);
  // `volume` is not applied: one-shots play at the channel's volume.
  void PlayOnShot(Sound sound, float volume);
  void PlayOnShot(engine::AudioClipPtr sound, float volume);
  void PlayOneShotSpecial(Sound sound, float volume);
  void PlaySound(Sound id, float volumeMultiply);
  void PlayLoopInfinity(Sound sound);
  void PlayLoopSpecial(Sound sound);
  void PlayLoopSpecial(engine::AudioClipPtr clip);
  void StopSpecial();
  void PlaySoundWithPlaying(Sound sound);
  // Tasks the caller starts.
  [[nodiscard]] engine::Task PlayOnShotCustom(Sound sound, float volume, float after,
                                              int numberPlay);
  [[nodiscard]] engine::Task PlayOnShotSpecial(Sound sound, float volume, float after,
                                               int numberPlay);
  void PlaySoundWithCounter(Sound sound, int counter);
  void PlaySoundAsync(Sound sound);
  void PlaySoundAsyncWithDelay(Sound sound, float delay);
  void PlaySoundAtLocation(Sound id, engine::Vec3 worldPosition, float volumeMultiply);
  [[nodiscard]] engine::AudioClipPtr ConvertToClip(Sound sound) const;
  // The key's clip length in seconds; a key missing from the table is an error and answers 0.
  [[nodiscard]] float GetSoundLength(Sound sound) const;
  void Turn(bool isEnable);
  // _audioVolume = toVolume; both channels glide there over 1 s.
  void VolumeChange(float toVolume);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void CancelLoopSound();
  engine::Task LoopSegment(engine::AudioClipPtr clip, float startTime, float endTime);
  engine::Task PlayLater(Sound sound);
  engine::Task RepeatOneShot(engine::AudioSource* channel, Sound sound, float after, int count);
  engine::Task AsyncOneShot(Sound sound, float delay);
  engine::AudioSource& Channel(engine::AudioSource*& field, const char* name);
};
