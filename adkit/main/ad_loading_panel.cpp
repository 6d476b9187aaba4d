/*
 * Builds the loading panel inside the given scene and returns a reference; showing it is left to
 * the caller.
 */
#include "adkit/main/ad_loading_panel.h"

namespace TVKit::Ads::Main {

engine::SceneObject& AdLoadingPanel::Create(engine::Scene& scene, engine::SceneObject* parent) {
  engine::SceneObject& panel = scene.CreateObject("AdLoadingPanel", parent);
  panel.AddComponent<AdLoadingPanel>();
  panel.SetActive(false);
  return panel;
}

}  // namespace TVKit::Ads::Main
