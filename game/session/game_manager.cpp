#include "game/session/game_manager.h"

#include <algorithm>

#include "game/session/game_support.h"

bool GameManager::IsGameDefault(GameStyle style) const {
  return std::find(GameDefaults.begin(), GameDefaults.end(), style) != GameDefaults.end();
}

bool GameManager::IsGameCustom(GameStyle style) const {
  return std::find(GameCustoms.begin(), GameCustoms.end(), style) != GameCustoms.end();
}

void GameManager::GameCreate() {
  if (GameSupport) GameSupport->OnCreateGame();
  State = GameState::Playing;
}

void GameManager::OnCloned(const engine::CloneMap& map) {
  GameSupport = map.Map(GameSupport);
}

void GameManager::Awake() {
  MonoSingleton<GameManager>::Awake();
  if (IsDestroyed()) return;
}

void GameManager::Start() {
  StartCoroutine(StartTask());
}

engine::Task GameManager::StartTask() {
  if (manager) {
    ManagerLink* link = manager;
    co_await engine::WaitUntil{[link] { return !link->IsLoading(); }};
    link->SetIngame(true);
  }
  co_await engine::NextFrame{};
  musicStarted_ = true;
  if (audio) audio->PlayMainMusic(1.0f);
}
