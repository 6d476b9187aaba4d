/*
 * Builds the loading panel and keeps its purpose line up to date. Create hangs a veil and a card
 * under one new object and stores pointers to the two labels on the component. SetPurpose and
 * Purpose work through the purpose label, and OnCloned redirects both pointers in a copy.
 */
#include "adkit/main/ad_loading_panel.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"

namespace TVKit::Ads::Main {
namespace {

constexpr engine::Color kCardColor{0.11f, 0.12f, 0.17f, 1};
constexpr engine::Color kPurposeColor{1.0f, 0.86f, 0.45f, 1};

}  // namespace

void AdLoadingPanel::SetPurpose(std::string_view what) {
  if (purpose && purpose->text != what) purpose->text = std::string(what);
}

std::string_view AdLoadingPanel::Purpose() const {
  // The view points into the label's own string, so it must not be kept across a SetPurpose call.
  return purpose ? std::string_view(purpose->text) : std::string_view();
}

engine::SceneObject& AdLoadingPanel::Create(engine::Scene& scene, engine::SceneObject* parent) {
  using engine::Place;
  const engine::UiKit kit(scene);
  engine::SceneObject& object = scene.CreateObject("AdLoadingPanel", parent);
  auto& panel = object.AddComponent<AdLoadingPanel>();
  engine::Canvas::OverlayOn(object, kSortingOrder);
  engine::RectTransform& veil = kit.Stretch("Veil", &object);
  // The alpha is copied into the fill here; changing coverAlpha later does not repaint the veil.
  engine::UiKit::Fill(veil.Object(), {0, 0, 0, panel.coverAlpha});
  engine::RectTransform& card = kit.Node("Card", &object, Place::At({0, 0}, {1000, 300}));
  engine::UiKit::Fill(card.Object(), kCardColor);
  panel.title = &kit.Label("Title", &card.Object(), Place::At({0, 60}, {940, 90}), panel.text,
                           {.fontSize = 52, .color = engine::Color::White()});
  panel.purpose = &kit.Label("Purpose", &card.Object(), Place::At({0, -60}, {940, 110}), "",
                             {.fontSize = 40, .color = kPurposeColor, .wordWrap = true});
  object.SetActive(false);
  return object;
}

void AdLoadingPanel::OnCloned(const engine::CloneMap& map) {
  // Unmapped, a clone would go on writing to the labels of its source.
  title = map.Map(title);
  purpose = map.Map(purpose);
}

}  // namespace TVKit::Ads::Main
