/*
 * Wraps the audio source on its own object; until Create has found one, Mute reports true while
 * SetMute and Reload do nothing.
 */
#include "game/stage/sound_prefab.h"

#include "engine/core/scene_object.h"

void SoundPrefab::Create(engine::AudioClipPtr clip) {
  AudioSource = Object().GetComponent<engine::AudioSource>();
  // Stored before the source check, so GetClipLenght works even on an object without an audio
  // source.
  AudioClip = std::move(clip);
  if (!AudioSource) return;
  AudioSource->SetMute(true);
  AudioSource->SetClip(AudioClip);
  AudioSource->SetLoop(true);
  AudioSource->Play();
}

bool SoundPrefab::Mute() const {
  return AudioSource ? AudioSource->Mute() : true;
}

void SoundPrefab::SetMute(bool mute) {
  if (AudioSource) AudioSource->SetMute(mute);
}

void SoundPrefab::Reload() {
  if (!AudioSource) return;
  AudioSource->Stop();
  AudioSource->Play();
}

float SoundPrefab::GetClipLenght() const {
  return AudioClip ? static_cast<float>(AudioClip->Length()) : 0.0f;
}
