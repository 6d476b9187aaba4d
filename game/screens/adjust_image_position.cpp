/*
 * Moves the anchor first and measures second, because the panel's height comes from the anchor's
 * new position projected through the main camera into canvas space. Without a GameManager the
 * anchor stays where it is but the panel is still sized; without a camera, anchor or canvas the
 * panel keeps its size.
 */
#include "game/screens/adjust_image_position.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"

void AdjustImagePosition::OnEnable() {
  auto* game = Existing<GameManager>();
  if (_target && game) {
    engine::Vec3 p = _target->WorldPosition();
    // The slot count wins over the theme: 11 characters give -1.75 in either style.
    if (game->NumberOfCharacter > 10)
      p.y = -1.75f;
    else if (game->IsGameDefault())
      p.y = 0;
    else if (game->IsGameCustom())
      p.y = -0.5f;
    _target->SetWorldPosition(p);
  }
  if (!rectTransform) {
    engine::Log::Error("RectTransform chưa được gán.");
    return;
  }
  engine::Camera* camera = engine::Camera::Main(GetScene());
  if (!camera || !_target || !canvasRect) return;
  const engine::Vec3 below = _target->WorldPosition() - engine::Vec3{0, gameCameraPositionY, 0};
  const engine::Vec3 screen = camera->WorldToScreenPoint(below);
  const engine::Canvas* canvas = canvasRect->Object().GetComponentInParent<engine::Canvas>();
  engine::Vec2 local;
  if (!canvasRect->ScreenPointToLocalPoint({screen.x, screen.y},
                                           canvas ? canvas->EventCamera() : nullptr, local))
    return;
  local.x = 0;
  // Adding half the canvas height turns a coordinate measured from the centre into a distance from
  // the bottom edge: on a canvas 1000 high, -200 gives 300.
  const float halfHeight = canvasRect->Size().y / 2;
  const float height = std::fabs(local.y + halfHeight);
  rectTransform->SetSize({rectTransform->Size().x, height});
}

void AdjustImagePosition::OnCloned(const engine::CloneMap& map) {
  rectTransform = map.Map(rectTransform);
  _target = map.Map(_target);
  canvasRect = map.Map(canvasRect);
}
