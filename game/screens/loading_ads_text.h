// "Loading Ads" followed by zero to three dots, cycling in real time while its object is
// active; used on the panels that wait for an ad. Main thread.
#pragma once

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

class LoadingAdsText : public engine::Cloneable<LoadingAdsText> {
 public:
  engine::Text* label = nullptr;
  std::string baseText = "Loading Ads";
  float dotInterval = 0.4f;  // real seconds, so a frozen game still shows progress
  int maxDots = 3;

  void OnCloned(const engine::CloneMap& map) override { label = map.Map(label); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task Dots();
  engine::TaskHandle loop_;
};
