// A tooltip: shows `tag` while the mouse pointer rests over this object's UI node and hides it
// otherwise (a touch screen never shows it). Checked every frame from the input service's
// pointer position, seen through the camera of the canvas above. Main thread.
#pragma once

#include "engine/core/component.h"

namespace engine {

class HoverTag : public Cloneable<HoverTag> {
 public:
  SceneObject* tag = nullptr;

  void OnCloned(const CloneMap& map) override;

 protected:
  void Update() override;
};

}  // namespace engine
