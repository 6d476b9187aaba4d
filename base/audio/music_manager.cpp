/*
 * Plays music through one source, which Awake finds or adds while it turns the scene's rows into a
 * lookup map. Before Awake the map is empty, so no key has a clip yet.
 */
#include "base/audio/music_manager.h"

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_manager.h"

void MusicManager::Awake() {
  MonoSingletonGlobal<MusicManager>::Awake();
  // The base Awake may leave this instance destroyed; it must then not add a source or fill the
  // map.
  if (IsDestroyed()) return;
  if (!audioSource) audioSource = Object().GetComponent<engine::AudioSource>();
  if (!audioSource) audioSource = &Object().AddComponent<engine::AudioSource>();
  for (const MusicTable& row : musics) {
    // Keys are meant to be unique; a repeated one keeps its first clip instead of failing.
    if (!musicDics.emplace(row.music, row.clip).second)
      engine::Log::Warning("[MusicManager] duplicate music key {}; the first row is kept",
                           ToString(row.music));
  }
}

engine::AudioClipPtr MusicManager::ConvertToClip(Music music) const {
  auto it = musicDics.find(music);
  return it == musicDics.end() ? nullptr : it->second;
}

// A missing key still replaces the clip, with null, so the old track does not go on. With
// _musicVoluime at 0.5, a _volume of 0.8 plays at 0.4.
void MusicManager::PlaySound(Music sound, float _volume) {
  if (!audioSource) return;
  audioSource->Pause();
  audioSource->SetClip(ConvertToClip(sound));
  audioSource->SetLoop(true);
  audioSource->SetVolume(_musicVoluime * _volume);
  audioSource->Play();
}

void MusicManager::PauseSound() {
  if (audioSource) audioSource->Pause();
}

void MusicManager::UnPauseSound() {
  if (audioSource) audioSource->UnPause();
}

void MusicManager::Turn(bool isEnble) {
  if (audioSource) audioSource->SetMute(!isEnble);
}

// The base level changes at once, even without a player, so the next PlaySound already uses it.
void MusicManager::VolumeChange(float toVolume) {
  _musicVoluime = toVolume;
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  engine::AudioSource* player = audioSource;
  if (!player) return;
  // Without a tween service the volume jumps straight to its target.
  if (!tweens) {
    player->SetVolume(toVolume);
    return;
  }
  tweens->To([player] { return player->Volume(); }, [player](float v) { player->SetVolume(v); },
             toVolume, 3.0f);
}
