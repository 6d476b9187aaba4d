// The character bar's sign that it scrolls: at each end beyond which more items lie, a fade
// that darkens towards the edge with an arrow on it; a click on the arrow moves the bar a page
// that way. Each end shows only while there is more that way, so it follows the wheel, a drag,
// the keyboard and a bar refilled for another theme. On the bar; main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {
class ScrollRect;
class UiKit;
}  // namespace engine

class BarScrollHint : public engine::Cloneable<BarScrollHint> {
 public:
  static constexpr float kWidth = 128;  // canvas units of fade at each end

  engine::ScrollRect* scroll = nullptr;
  // Shown while items lie to the left of the view, and to the right; the last child of each is
  // its arrow.
  engine::SceneObject* left = nullptr;
  engine::SceneObject* right = nullptr;

  // The fades and arrows at both ends of `bar`, whose scroll view is `scroll`.
  static BarScrollHint& Build(const engine::UiKit& kit, engine::SceneObject& bar,
                              engine::ScrollRect& scroll);

  // A page: the view's width less a fade at each end, so the item at the edge stays in sight.
  void PageLeft() { Page(-1); }
  void PageRight() { Page(1); }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  void Page(float direction);
};
