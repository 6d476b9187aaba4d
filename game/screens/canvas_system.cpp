/*
 * Switches full screens by activating the one whose object has the chosen name, and runs the
 * start-up as a coroutine, so frames go on while it waits for storage and then for Firebase.
 */
#include "game/screens/canvas_system.h"

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/services/firebase_manager.h"

void CanvasSystem::ChooseScreen(std::string_view name) {
  ScreenID = std::string(name);
  // A name that matches no screen hides them all.
  for (engine::SceneObject* screen : _screenUICanvas)
    if (screen) screen->SetActive(screen->Name() == name);
}

void CanvasSystem::Start() {
  StartCoroutine(StartUp());
}

engine::Task CanvasSystem::StartUp() {
  ChooseScreen(kHome);
  // The Sound record is read right after this wait, so the records have to be ready first.
  co_await engine::WaitUntil{[] { return RuntimeStorageData::IsReady(); }};
  // A player who turned the music or the sounds off does not get them back at the next launch.
  if (auto* music = Existing<MusicManager>()) music->Turn(RuntimeStorageData::Sound->isMusic);
  if (auto* sound = Existing<SoundManager>()) sound->Turn(RuntimeStorageData::Sound->isSound);
  // The manager is looked up on every poll, so it may appear late; until it is initialised the
  // start-up does not end.
  co_await engine::WaitUntil{[] {
    auto* firebase = Existing<FirebaseManager>();
    return firebase && firebase->IsInitialized;
  }};
  co_await engine::WaitSeconds{0.1};
  startUpDone_ = true;
}

void CanvasSystem::OnCloned(const engine::CloneMap& map) {
  _homeUICanvas = map.Map(_homeUICanvas);
  _gameUICanvas = map.Map(_gameUICanvas);
  _popupUICanvas = map.Map(_popupUICanvas);
  _loadingUICanvas = map.Map(_loadingUICanvas);
  for (auto*& screen : _screenUICanvas) screen = map.Map(screen);
}
