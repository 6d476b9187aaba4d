// What the loading panel shows while the gate waits for an ad: a veil over the whole screen
// that takes every touch, and on it a card with a line that says an ad is loading and a line
// that says what the ad is for (the one who asked for it sets that, and clears it when its
// answer comes). The gate only switches the panel's object on and off. Built by Create on
// an overlay canvas of its own; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {
class Text;
}

namespace TVKit::Ads::Main {

class AdLoadingPanel final : public engine::Cloneable<AdLoadingPanel> {
 public:
  // Above the game's screens and popups and under the ads themselves, which cover the panel
  // once handed over.
  static constexpr int kSortingOrder = 31800;

  std::string text = "Loading ad...";
  float coverAlpha = 0.75f;         // opacity of the veil over the game
  engine::Text* title = nullptr;    // says that an ad is loading
  engine::Text* purpose = nullptr;  // what the ad is for; empty when nobody said

  // What the coming ad is for, in the player's words ("Watch an ad to unlock Tikka"); empty
  // clears it.
  void SetPurpose(std::string_view what);
  [[nodiscard]] std::string_view Purpose() const;

  // The standard panel: an object named "AdLoadingPanel", switched off, under `parent`.
  static engine::SceneObject& Create(engine::Scene& scene, engine::SceneObject* parent = nullptr);

  void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace TVKit::Ads::Main
