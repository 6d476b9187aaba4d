#include "game/screens/bar_scroll_hint.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_kit.h"

namespace {

using engine::Place;

// Less than this much hidden is no more to see (rounding of the layout).
constexpr float kHiddenAtLeast = 2;
// The fade in strips, darkest at the edge, and the arrow's button over its darkest part.
constexpr int kStrips = 8;
constexpr float kEdgeAlpha = 0.92f;
constexpr engine::Vec2 kArrowSize{60, 120};

// One end: `side` -1 is the left end, 1 the right one.
engine::SceneObject& BuildEnd(const engine::UiKit& kit, engine::SceneObject& bar, float side,
                              BarScrollHint& hint) {
  const float edge = side < 0 ? 0.0f : 1.0f;
  const std::string name = side < 0 ? "MoreLeft" : "MoreRight";
  engine::SceneObject& end =
      kit.Node(name, &bar,
               Place::Span({edge, 0}, {edge, 1}, {BarScrollHint::kWidth, 0}).Pivot({edge, 0.5f}))
          .Object();
  const float strip = BarScrollHint::kWidth / kStrips;
  for (int i = 0; i < kStrips; ++i) {
    const float inward = (static_cast<float>(i) + 0.5f) * strip;
    engine::SceneObject& piece =
        kit.Node(name + " Fade " + std::to_string(i), &end,
                 Place::Span({edge, 0}, {edge, 1}, {strip, 0}, {-side * inward, 0}))
            .Object();
    // Touches go through the fade to the items under it.
    const float alpha = kEdgeAlpha * (1 - static_cast<float>(i) / kStrips);
    engine::UiKit::Fill(piece, {0, 0, 0, alpha}, false);
  }
  engine::SceneObject& arrow =
      kit.Node(name + " Arrow", &end,
               Place::At({-side * kArrowSize.x / 2, 0}, kArrowSize, {edge, 0.5f}))
          .Object();
  engine::UiKit::Fill(arrow, engine::Color::Clear());
  kit.Caption(arrow, side < 0 ? "\u25C0" : "\u25B6", {.fontSize = 48});
  auto& button = arrow.AddComponent<engine::Button>();
  if (side < 0)
    button.onClick.AddPersistentListener(&hint, &BarScrollHint::PageLeft);
  else
    button.onClick.AddPersistentListener(&hint, &BarScrollHint::PageRight);
  end.SetActive(false);
  return end;
}

}  // namespace

BarScrollHint& BarScrollHint::Build(const engine::UiKit& kit, engine::SceneObject& bar,
                                    engine::ScrollRect& scroll) {
  auto& hint = bar.AddComponent<BarScrollHint>();
  hint.scroll = &scroll;
  hint.left = &BuildEnd(kit, bar, -1, hint);
  hint.right = &BuildEnd(kit, bar, 1, hint);
  return hint;
}

void BarScrollHint::Update() {
  if (!scroll) return;
  const engine::ScrollRect::Overflow hidden = scroll->Hidden();
  const auto show = [](engine::SceneObject* end, bool more) {
    if (end && end->ActiveSelf() != more) end->SetActive(more);
  };
  show(left, hidden.left >= kHiddenAtLeast);
  show(right, hidden.right >= kHiddenAtLeast);
}

void BarScrollHint::Page(float direction) {
  const auto* view = Object().GetComponent<engine::RectTransform>();
  if (!scroll || !view) return;
  const float page = view->GetRect().width - 2 * kWidth;
  // The content moves the other way from the way the player looks.
  scroll->ScrollBy({-direction * page, 0});
}

void BarScrollHint::OnCloned(const engine::CloneMap& map) {
  scroll = map.Map(scroll);
  left = map.Map(left);
  right = map.Map(right);
}
