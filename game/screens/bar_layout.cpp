#include "game/screens/bar_layout.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

void BarLayout::Layout() {
  // Runs every frame: the items are looked up again only when the scene changed.
  const uint64_t version = GetScene().StructureVersion();
  if (items_.version != version) {
    items_.content = Object().GetComponent<engine::RectTransform>();
    items_.rects.clear();
    for (engine::SceneObject* child : Object().Children())
      if (child->ActiveSelf())
        if (auto* rect = child->GetComponent<engine::RectTransform>()) items_.rects.push_back(rect);
    items_.version = version;
  }
  engine::RectTransform* content = items_.content;
  if (!content) return;
  // Every item is anchored at the middle of the content's left edge.
  const engine::Rect area = content->GetRect();
  const float anchorX = area.x;
  const float anchorY = area.y + 0.5f * area.height;
  float x = spacing;
  for (engine::RectTransform* rect : items_.rects) {
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    // Centred pivots: an item's position is where its icon rests.
    rect->pivot = {0.5f, 0.5f};
    engine::Vec3& at = rect->Object().localPosition;
    at.x = anchorX + (x + itemWidth / 2);
    at.y = anchorY;
    x += itemWidth + spacing;
  }
  content->SetSize({x, content->Size().y});
}
