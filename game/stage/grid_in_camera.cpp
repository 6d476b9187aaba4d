/*
 * Turns the slot count and theme into marker positions. CreatePosition switches the markers off,
 * then each CreateRowWithY call claims the next inactive ones, so the order of the row calls
 * decides which slots stand in which row. The getters only read what the last layout wrote.
 */
#include "game/stage/grid_in_camera.h"

#include "engine/platform/log.h"
#include "game/session/game_manager.h"

namespace {
// The front row's feet stand a little above the character bar.
constexpr float kFrontRow = 0.7f;
}  // namespace

void GridInCamera::OnCloned(const engine::CloneMap& map) {
  for (auto& marker : _objects) marker = map.Map(marker);
  camera = map.Map(camera);
}

void GridInCamera::CreateRowWithY(int columns, float y) {
  if (columns <= 0) return;
  const float size = camera ? camera->orthographicSize : 5.0f;
  const float aspect = camera ? camera->Aspect() : 16.0f / 9.0f;
  const float width = 2.0f * size * aspect;
  // Padding goes between cells and at both edges, hence columns + 1 gaps. At size 5 and aspect
  // 16:9 the width is 17.78, so five columns get cells of 3.32, with centres from -7.03 to 7.03.
  const float cell =
      (width - padding * static_cast<float>(columns + 1)) / static_cast<float>(columns);
  const float x0 = padding - width / 2.0f + cell / 2.0f;
  for (int i = 0; i < columns; ++i) {
    for (engine::SceneObject* marker : _objects) {
      // Inactive means not yet claimed. Each column takes one marker and leaves the search; once
      // the markers run out, the remaining columns are dropped.
      if (!marker || marker->ActiveSelf()) continue;
      marker->SetActive(true);
      const engine::Vec3 at = marker->WorldPosition();
      marker->SetWorldPosition({x0 + (cell + padding) * static_cast<float>(i), y, at.z});
      break;
    }
  }
}

void GridInCamera::CreatePosition() {
  for (engine::SceneObject* marker : _objects)
    if (marker) marker->SetActive(false);
  GameManager* game = GameManager::Get();
  const int n = game ? game->NumberOfCharacter : 0;
  if (n == 10) {
    if (game->IsGameDefault()) {
      CreateRowWithY(5, posYOffset + kFrontRow);
      CreateRowWithY(5, posYOffset + 3.5f);
    } else if (game->IsGameCustom()) {
      // Between the score bar and the character bar: the back row's heads stay under the one,
      // the front row's feet over the other.
      CreateRowWithY(4, posYOffset + 3.45f);
      // The back row was claimed first, so slots 0 to 3 stand at the back, 4 and 5 in the middle
      // and 6 to 9 in front. The other layouts start with the front row.
      CreateRowWithY(2, posYOffset + 1.9f);
      CreateRowWithY(4, posYOffset + 0.66f);
    }
  } else if (n == 9) {
    CreateRowWithY(5, posYOffset + kFrontRow);
    CreateRowWithY(4, posYOffset + 3.5f);
  } else {
    // Any other count gets two rows of four, including 0 when there is no GameManager.
    CreateRowWithY(4, posYOffset + kFrontRow);
    CreateRowWithY(4, posYOffset + 3.5f);
  }
  engine::Log::Info("Number of character {}", n);
}

engine::Vec3 GridInCamera::GetPosition(int index) const {
  // An index out of range gives the origin; a marker that is switched off still reports its
  // position.
  if (index < 0 || static_cast<size_t>(index) >= Object().ChildCount()) return {};
  return Object().GetChild(static_cast<size_t>(index))->WorldPosition();
}

engine::Vec3 GridInCamera::GetLastPosition() const {
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it)
    if (*it && (*it)->ActiveSelf()) return (*it)->WorldPosition();
  return {};
}
