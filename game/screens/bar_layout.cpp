#include "game/screens/bar_layout.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

void BarLayout::Layout() {
  auto* content = Object().GetComponent<engine::RectTransform>();
  if (!content) return;
  float x = spacing;
  for (engine::SceneObject* child : Object().Children()) {
    if (!child->ActiveSelf()) continue;
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    // Centred pivots: an item's position is where its icon rests.
    rect->pivot = {0.5f, 0.5f};
    rect->SetAnchoredPosition({x + itemWidth / 2, 0});
    x += itemWidth + spacing;
  }
  content->SetSize({x, content->Size().y});
}
