/*
 * Update polls the stage during a battle and refreshes two side scores, which Mode3GetSpeed turns
 * into a ratio on demand.
 */
#include "game/session/game_support.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "game/session/game_manager.h"
#include "game/stage/game_spawn.h"

void GameSupport::OnCreateGame() {
  mode3NumberOfCharacter_ = 0;
}

// Both scores start at 1 and never drop below it, so the division is defined on an empty side.
// Three left and one right give 4 / 2 - 1 = 1, clamped to 0.5.
float GameSupport::Mode3GetSpeed() const {
  const float speed =
      static_cast<float>(mode3ScoreLeft_) / static_cast<float>(mode3ScoreRight_) - 1.0f;
  return std::clamp(speed, -0.5f, 0.5f);
}

void GameSupport::Update() {
  GameManager* game = GameManager::Get();
  if (!game || game->Style != GameStyle::Battle) return;
  GameSpawn* spawn = GameSpawn::Get();
  if (!spawn) return;
  const auto& placed = spawn->CreateObjects;
  const int n = static_cast<int>(placed.size());
  if (n == mode3NumberOfCharacter_) return;
  mode3NumberOfCharacter_ = n;
  int left = 0;
  int right = 0;
  for (const engine::SceneObject* figure : placed) {
    const float x = figure->WorldPosition().x;
    // A figure exactly at x = 0 counts for neither side.
    if (x < 0) ++left;
    if (x > 0) ++right;
  }
  mode3ScoreLeft_ = 1 + left;
  mode3ScoreRight_ = 1 + right;
}
