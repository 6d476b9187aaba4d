/*
 * Turns a UI element's colour, group settings and masks into what is drawn and what the pointer
 * can hit. Alpha and raycast queries walk from the object to the root through its alpha groups,
 * while hit testing walks the same chain for masks. Nothing is cached, so a changed group or
 * parent counts at the next call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
  if (!Object().GetComponent<RectTransform>()) Object().AddComponent<RectTransform>();
}

// Although const, this can add a component to the object, so callers always get a valid reference
// even before Awake has run.
RectTransform& Graphic::GetRectTransform() const {
  auto* rt = Object().GetComponent<RectTransform>();
  if (!rt) rt = &Object().AddComponent<RectTransform>();
  return *rt;
}

Canvas* Graphic::GetCanvas() const {
  return Object().GetComponentInParent<Canvas>();
}

float Graphic::GroupAlpha() const {
  return AlphaGroup::EffectiveAlpha(Object());
}

Color Graphic::DrawColor() const {
  const float a = GroupAlpha();
  return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
          color.a * stateTint.a * a};
}

// The walk starts at the parent, so a mask on this object does not clip the object itself. A mask
// without a RectTransform has no rectangle to test and is passed over.
bool Graphic::HitTest(Vec3 worldPoint) const {
  if (!GetRectTransform().ContainsWorldPoint(worldPoint)) return false;
  for (const SceneObject* o = Object().Parent(); o; o = o->Parent()) {
    if (!o->GetComponent<RectMask>()) continue;
    if (auto* rt = o->GetComponent<RectTransform>(); rt && !rt->ContainsWorldPoint(worldPoint))
      return false;
  }
  return true;
}

// Position plays no part here; HitTest covers the rectangle and the masks.
bool Graphic::IsRaycastable() const {
  return raycastTarget && IsActiveAndEnabled() && AlphaGroup::AllowsRaycasts(Object());
}

// With alpha 0.5 on the object and 0.5 on its parent the result is 0.25, or 0.5 when the inner
// group ignores its parents.
float AlphaGroup::EffectiveAlpha(const SceneObject& object) {
  float a = 1.0f;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    for (AlphaGroup* g : o->GetComponents<AlphaGroup>()) {
      if (!g->Enabled()) continue;
      a *= g->alpha;
      if (g->ignoreParentGroups) return a;
    }
  }
  return a;
}

bool AlphaGroup::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    for (AlphaGroup* g : o->GetComponents<AlphaGroup>()) {
      if (!g->Enabled()) continue;
      // Tested before ignoreParentGroups, so a group that cuts off its ancestors can still refuse
      // by itself.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool AlphaGroup::AllowsRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    for (AlphaGroup* g : o->GetComponents<AlphaGroup>()) {
      if (!g->Enabled()) continue;
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine
