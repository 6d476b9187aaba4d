/*
 * Builds and places the nodes that draw one test ad: a panel, its label and a close button with a
 * cross. Build has to run first, as it creates the nodes the other methods move, fill and toggle;
 * before it, those methods do nothing or report an empty state. Show converts window pixels with a
 * top-left origin into canvas units measured from the bottom left.
 */
#include "sdk/adnetwork/test_ad_panel.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/adnetwork/ad_network_core.h"

namespace sdk::adnetwork {
namespace {

// Reuses an existing RectTransform, so it serves both for new nodes in Build and for the repeated
// calls from Show.
engine::RectTransform& BottomLeftNode(engine::SceneObject& o) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  if (!rt) rt = &o.AddComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  return *rt;
}

// For new nodes only, as it adds the component without looking for one. Anchors at the parent's
// corners with a zero sizeDelta give the node its parent's size.
engine::RectTransform& StretchNode(engine::SceneObject& o) {
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = {0, 0};
  rt.SetAnchoredPosition({0, 0});
  return rt;
}

// A node's local position is kept when its parent is resized, so a stretched child is
// centred again on its parent's new rectangle.
void Recentre(engine::SceneObject& child) {
  if (auto* rt = child.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
}

}  // namespace

void TestAdPanel::Build(engine::Canvas& canvas, const std::string& name,
                        std::function<void()> onClose) {
  canvas_ = &canvas;
  engine::Scene& scene = canvas.GetScene();
  root_ = &scene.CreateObject(name, &canvas.Object());
  BottomLeftNode(*root_);
  root_->AddComponent<engine::Image>().color = kPanelColor;

  auto& labelObject = scene.CreateObject(name + " Label", root_);
  StretchNode(labelObject);
  label_ = &labelObject.AddComponent<engine::Text>();
  label_->color = engine::Color{0.1f, 0.1f, 0.1f, 1};
  label_->fontSize = 28;
  // Neither text takes clicks, so the cross drawn on the close button does not catch the click
  // meant for the button.
  label_->raycastTarget = false;

  auto& closeObject = scene.CreateObject(name + " Close", root_);
  BottomLeftNode(closeObject);
  closeObject.AddComponent<engine::Image>().color = kCloseColor;
  close_ = &closeObject.AddComponent<engine::Button>();
  if (onClose) close_->onClick.AddListener(std::move(onClose));
  auto& crossObject = scene.CreateObject(name + " Close Label", &closeObject);
  cross_ = &crossObject;
  StretchNode(crossObject);
  auto& cross = crossObject.AddComponent<engine::Text>();
  cross.text.assign(1, 'X');  // not = "X": g++ 12 warns falsely (-Wrestrict)
  cross.fontSize = 20;
  cross.raycastTarget = false;

  root_->SetActive(false);
}

void TestAdPanel::Show(const OverlayRect& panel, const OverlayRect& close, int screenHeight) {
  if (!root_) return;
  // Falls back to 1 while the canvas has no positive scale factor, which avoids a division by
  // zero.
  const float scale = canvas_->ScaleFactor() > 0 ? canvas_->ScaleFactor() : 1.0f;
  auto& rt = BottomLeftNode(*root_);
  rt.sizeDelta = {static_cast<float>(panel.width) / scale,
                  static_cast<float>(panel.height) / scale};
  // Flips y: in a window 1080 high, a panel at y 100 with height 50 has its bottom edge 1080 - 100
  // - 50 = 930 pixels up, or 465 units at scale 2.
  rt.SetAnchoredPosition({static_cast<float>(panel.x) / scale,
                          static_cast<float>(screenHeight - panel.y - panel.height) / scale});
  Recentre(label_->Object());
  auto& closeObject = close_->Object();
  // An empty close rectangle means the ad has no close button; the node is then hidden and keeps
  // its old place.
  const bool hasClose = close.width > 0 && close.height > 0;
  if (hasClose) {
    auto& crt = BottomLeftNode(closeObject);
    crt.sizeDelta = {static_cast<float>(close.width) / scale,
                     static_cast<float>(close.height) / scale};
    // Relative to the panel's bottom-left corner.
    crt.SetAnchoredPosition(
        {static_cast<float>(close.x - panel.x) / scale,
         static_cast<float>((panel.y + panel.height) - (close.y + close.height)) / scale});
    Recentre(*cross_);
  }
  // Compared first, because Show may run every frame and should touch the active state only on a
  // change.
  if (closeObject.ActiveSelf() != hasClose) closeObject.SetActive(hasClose);
  if (!root_->ActiveSelf()) root_->SetActive(true);
}

void TestAdPanel::Hide() {
  if (root_ && root_->ActiveSelf()) root_->SetActive(false);
}

void TestAdPanel::SetLabel(const std::string& label) {
  if (label_ && label_->text != label) label_->text = label;
}

bool TestAdPanel::Shown() const {
  return root_ && root_->ActiveSelf();
}

const std::string& TestAdPanel::Label() const {
  // Static, because the method returns a reference that must stay valid when there is no label
  // yet.
  static const std::string kNone;
  return label_ ? label_->text : kNone;
}

}  // namespace sdk::adnetwork
