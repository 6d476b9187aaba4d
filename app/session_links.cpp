/*
 * Forwards each call to the singleton instance that exists at that moment; with none, a request is
 * dropped.
 */
#include "app/session_links.h"

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "game/session/manager.h"

// With no Manager the answer is false, the same as when nothing is loading.
bool ApplicationManagerLink::IsLoading() const {
  const Manager* manager = Manager::Instance();
  return manager && manager->IsLoading;
}

void ApplicationManagerLink::SetIngame(bool ingame) {
  if (Manager* manager = Manager::Instance()) manager->IsIngame = ingame;
}

void ManagerSessionAudio::PlayMainMusic(float volume) {
  if (MusicManager* music = MusicManager::Instance()) music->PlaySound(Music::Main, volume);
}

void ManagerSessionAudio::PlayCharacterDrop(float volume) {
  if (SoundManager* sounds = SoundManager::Instance())
    sounds->PlaySound(Sound::CharacterDrop, volume);
}
