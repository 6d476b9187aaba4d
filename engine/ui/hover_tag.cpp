/*
 * Works out afresh on each update whether the mouse lies in this node's rectangle and switches the
 * tag object to match, so no hover state is stored between frames.
 */
#include "engine/ui/hover_tag.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void HoverTag::OnCloned(const CloneMap& map) {
  tag = map.Map(tag);
}

void HoverTag::Update() {
  if (!tag) return;
  const auto* input = GetEngine().GetService<Input>();
  const auto* rect = Object().GetComponent<RectTransform>();
  const auto* canvas = Object().GetComponentInParent<Canvas>();
  bool over = false;
  // Lacking any of the three counts as not hovered, which hides the tag.
  if (input && rect && canvas) {
    const Vec3 mouse = input->MousePosition();
    Vec2 local;
    over = rect->ScreenPointToLocalPoint({mouse.x, mouse.y}, canvas->EventCamera(), local) &&
           rect->GetRect().Contains(local);
  }
  // Compared first, so SetActive runs only on a change.
  if (tag->ActiveSelf() != over) tag->SetActive(over);
}

}  // namespace engine
