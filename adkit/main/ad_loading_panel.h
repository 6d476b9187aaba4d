// What the loading panel shows while the gate waits for an ad: a screen-covering veil and a
// line of text. The gate only switches the panel's object on and off; a renderer draws
// every active AdLoadingPanel it finds. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace TVKit::Ads::Main {

class AdLoadingPanel final : public engine::Cloneable<AdLoadingPanel> {
 public:
  std::string text = "Loading ad...";
  float coverAlpha = 0.75f;  // opacity of the veil over the game

  // The standard panel: an object named "AdLoadingPanel", switched off, under `parent`.
  static engine::SceneObject& Create(engine::Scene& scene, engine::SceneObject* parent = nullptr);
};

}  // namespace TVKit::Ads::Main
