#include "sdk/adnetwork/test_ad_panel.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "sdk/adnetwork/ad_network_core.h"

namespace sdk::adnetwork {
namespace {

// A node by its bottom-left corner, `at` from its parent's bottom-left corner: the ad network
// reports rectangles in screen pixels from the top left, turned into canvas units by Show.
constexpr engine::Place Corner(engine::Vec2 at, engine::Vec2 size) {
  return engine::Place::At(at, size, {0, 0}).Pivot({0, 0});
}

}  // namespace

void TestAdPanel::Build(engine::Canvas& canvas, const std::string& name,
                        std::function<void()> onClose) {
  canvas_ = &canvas;
  const engine::UiKit kit(canvas.GetScene());
  root_ = &kit.Node(name, &canvas.Object(), Corner({0, 0}, {100, 100})).Object();
  engine::UiKit::Fill(*root_, kPanelColor);
  label_ = &kit.Label(name + " Label", root_, engine::Place::Fill(), "",
                      {.fontSize = 28, .color = {0.1f, 0.1f, 0.1f, 1}});
  const engine::LabelledButton close = kit.ColourButton(
      name + " Close", root_, Corner({0, 0}, {100, 100}), kCloseColor, "X", {.fontSize = 20});
  close_ = &close.button;
  if (onClose) close_->onClick.AddListener(std::move(onClose));
  cross_ = &close.label.Object();
  root_->SetActive(false);
}

void TestAdPanel::Show(const OverlayRect& panel, const OverlayRect& close, int screenHeight) {
  if (!root_) return;
  const float scale = canvas_->ScaleFactor() > 0 ? canvas_->ScaleFactor() : 1.0f;
  engine::UiKit::Lay(
      *root_,
      Corner({static_cast<float>(panel.x) / scale,
              static_cast<float>(screenHeight - panel.y - panel.height) / scale},
             {static_cast<float>(panel.width) / scale, static_cast<float>(panel.height) / scale}));
  // A node's local position is kept when its parent is resized, so a covering child is laid
  // out again on its parent's new rectangle.
  engine::UiKit::Lay(label_->Object(), engine::Place::Fill());
  auto& closeObject = close_->Object();
  const bool hasClose = close.width > 0 && close.height > 0;
  if (hasClose) {
    // Relative to the panel's bottom-left corner.
    engine::UiKit::Lay(
        closeObject,
        Corner(
            {static_cast<float>(close.x - panel.x) / scale,
             static_cast<float>((panel.y + panel.height) - (close.y + close.height)) / scale},
            {static_cast<float>(close.width) / scale, static_cast<float>(close.height) / scale}));
    engine::UiKit::Lay(*cross_, engine::Place::Fill());
  }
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
