// The countdown on an in-game native ad panel: its close button stays hidden for 5 seconds
// while "Skip ad in " shows the whole seconds left. Main thread.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

class NativeSupport : public engine::Cloneable<NativeSupport> {
 public:
  engine::Text* numberOfText = nullptr;
  engine::SceneObject* btnClose = nullptr;

  void OnCloned(const engine::CloneMap& map) override {
    numberOfText = map.Map(numberOfText);
    btnClose = map.Map(btnClose);
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float timer_ = 0;
};
