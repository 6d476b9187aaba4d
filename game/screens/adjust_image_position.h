// Sizes the game screen's bottom panel to the stage: the stage anchor is moved for the slot
// count and theme, and the panel grows from the bottom of the canvas up to the point just
// below that anchor on screen. Runs each time its object becomes active; main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

class AdjustImagePosition : public engine::Cloneable<AdjustImagePosition> {
 public:
  float gameCameraPositionY = 0.85f;
  engine::RectTransform* rectTransform = nullptr;
  engine::SceneObject* _target = nullptr;
  engine::RectTransform* canvasRect = nullptr;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
};
