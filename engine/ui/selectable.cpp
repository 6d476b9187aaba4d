/*
 * Decides whether a control may react to the pointer and tints its graphic to match. Both go
 * through Refresh, which repeats the component searches only when the scene's structure version
 * differs from the stored one. The groups' own flags are read anew on each call, so toggling them
 * needs no new search.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  ApplyTint();
}

const Selectable::Lookups& Selectable::Refresh() const {
  const uint64_t version = GetScene().StructureVersion();
  if (lookups_.version != version) {
    lookups_.graphic = Object().GetComponent<Graphic>();
    lookups_.groups.clear();
    for (const SceneObject* o = &Object(); o; o = o->Parent())
      for (const auto& c : o->Components())
        if (auto* g = dynamic_cast<AlphaGroup*>(c.get()); g && !c->IsDestroyed())
          lookups_.groups.push_back(g);
    lookups_.version = version;
  }
  return lookups_;
}

bool Selectable::IsInteractable() const {
  return interactable_ && AllowedBy(Refresh());
}

bool Selectable::AllowedBy(const Lookups& found) {
  // The same walk as AlphaGroup::AllowsInteraction, over the groups found last time.
  for (const AlphaGroup* g : found.groups) {
    // Groups run from the nearest upwards. A disabled one neither blocks nor ends the walk, and a
    // group's own refusal counts before its ignoreParentGroups cuts off those above.
    if (!g->Enabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

void Selectable::ApplyTint() {
  // Every frame for every control: the lookups are refreshed once for both questions.
  const Lookups& found = Refresh();
  Graphic* g = targetGraphic ? targetGraphic : found.graphic;
  if (g) g->stateTint = interactable_ && AllowedBy(found) ? Color::White() : disabledColor;
}

void Selectable::OnCloned(const CloneMap& map) {
  targetGraphic = map.Map(targetGraphic);
}

}  // namespace engine
