// The stage's slot layout: rows of equal cells across the stage camera's visible width, centred
// on x = 0, written onto a fixed set of slot markers (the grid object's children, in slot
// order). The row table depends on the slot count and the theme. Scene singleton; main thread.
#pragma once

#include <vector>

#include "base/pattern/mono_singleton.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

class GridInCamera : public engine::Cloneable<GridInCamera, MonoSingleton<GridInCamera>> {
 public:
  // The slot markers in slot order; they are the grid object's children in the same order.
  std::vector<engine::SceneObject*> _objects;
  float padding = 0.2f;
  engine::Camera* camera = nullptr;
  float posYOffset = 0;

  // Lays the slots out for GameManager's slot count and theme.
  void CreatePosition();
  // World position of the grid object's index-th child.
  [[nodiscard]] engine::Vec3 GetPosition(int index) const;
  // World position of the last shown marker, searching from the end; (0, 0, 0) when none.
  [[nodiscard]] engine::Vec3 GetLastPosition() const;

  void OnCloned(const engine::CloneMap& map) override;

 private:
  void CreateRowWithY(int columns, float y);
};
