// An alpha group: fades and blocks a whole UI subtree at once. Alpha multiplies down the tree
// (unless a group ignores its parents); a group that is not interactable makes every
// Selectable below it non-interactable; one that does not block raycasts lets the pointer
// pass through its subtree. Main thread.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AlphaGroup : public Cloneable<AlphaGroup> {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Walks the groups from `object` up; each answer stops at a group ignoring its parents.
  [[nodiscard]] static float EffectiveAlpha(const SceneObject& object);
  [[nodiscard]] static bool AllowsInteraction(const SceneObject& object);
  [[nodiscard]] static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine
