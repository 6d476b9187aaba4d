/*
 * Start launches a coroutine that holds the main music back until the loading flag clears, and
 * marks the application in-game on the way. Loading state and both sounds go through an injected
 * link when one is set, otherwise through the application-wide managers; with neither, the step is
 * skipped.
 */
#include "game/session/game_manager.h"

#include <algorithm>

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "game/session/game_support.h"
#include "game/session/manager.h"

bool GameManager::IsGameDefault(GameStyle style) const {
  return std::find(GameDefaults.begin(), GameDefaults.end(), style) != GameDefaults.end();
}

bool GameManager::IsGameCustom(GameStyle style) const {
  // The two lists are searched independently, so a theme can be in both or in neither.
  return std::find(GameCustoms.begin(), GameCustoms.end(), style) != GameCustoms.end();
}

void GameManager::GameCreate() {
  if (GameSupport) GameSupport->OnCreateGame();
  State = GameState::Playing;
}

void GameManager::OnCloned(const engine::CloneMap& map) {
  GameSupport = map.Map(GameSupport);
}

void GameManager::Start() {
  StartCoroutine(StartTask());
}

engine::Task GameManager::StartTask() {
  if (ManagerLink* link = manager) {
    co_await engine::WaitUntil{[link] { return !link->IsLoading(); }};
    link->SetIngame(true);
  } else if (GetScene().FindObjectOfType<Manager>()) {
    // Looked up, never created: a scene started without an application controller skips the
    // wait for the loading overlay.
    co_await engine::WaitUntil{[] {
      // Fetched again on each poll, so a controller that goes away during the wait ends it instead
      // of leaving a stale pointer.
      const Manager* found = Manager::Instance();
      return !found || !found->IsLoading;
    }};
    if (Manager* found = Manager::Instance()) found->IsIngame = true;
  }
  co_await engine::NextFrame{};
  PlayMainMusic(1.0f);
}

void GameManager::PlayMainMusic(float volume) {
  if (audio) {
    audio->PlayMainMusic(volume);
  } else if (MusicManager* music = MusicManager::Instance()) {
    music->PlaySound(Music::Main, volume);
  }
}

void GameManager::PlayCharacterDrop(float volume) {
  if (audio) {
    audio->PlayCharacterDrop(volume);
  } else if (SoundManager* sounds = SoundManager::Instance()) {
    sounds->PlayOnShot(Sound::CharacterDrop, volume);
  }
}
