/*
 * Checks layout, interaction state and pointer handling of the UI controls on a 1920x1080 overlay
 * canvas. Tests build small node trees under the canvas, feed pointer positions in screen pixels
 * and run frames so that the controls can react, then read sizes, values and tints back. At scale
 * factor 1 a canvas unit is one pixel, so a node anchored at the middle with position {0, 0} is
 * centred on (960, 540). Expected numbers follow from that.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "ui_test_support.h"

namespace engine {
namespace {

struct Ui : testing::UiScreen {
  // The returned reference belongs to the scene, so it is good only while this Ui lives. A test
  // that changes anchors or pivot afterwards sets the anchored position again.
  RectTransform& Node(const char* name, SceneObject& parent, Vec2 at, Vec2 size) {
    auto& o = runner.GetScene().CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    return rt;
  }
  // Gives the press, each move and the release a frame of their own, so the control sees separate
  // steps. The last move lands exactly on `to`; steps must be at least 1 for any move to be sent.
  void Drag(Vec2 from, Vec2 to, int steps) {
    input->PointerDown(0, from);
    runner.Frames(1);
    for (int i = 1; i <= steps; ++i) {
      input->PointerMove(0, from + (to - from) * (static_cast<float>(i) / steps));
      runner.Frames(1);
    }
    input->PointerUp(0, to);
    runner.Frames(1);
  }
};

TEST(UiRectTransform, AnchorsPivotAndCorners) {
  Ui ui;
  auto& rt = ui.Node("N", ui.canvas->Object(), {0, 0}, {200, 100});
  rt.anchorMin = rt.anchorMax = {1, 1};  // top right of the 1920x1080 canvas
  rt.pivot = {1, 1};
  // The pivot is the top right corner, so that corner lies at (1920 - 10, 1080 - 20) and the
  // bottom left one 200 by 100 further in.
  rt.SetAnchoredPosition({-10, -20});
  EXPECT_EQ(rt.AnchoredPosition(), (Vec2{-10, -20}));
  std::array<Vec3, 4> c;
  rt.GetWorldCorners(c);
  EXPECT_NEAR(c[2].x, 1910, 1e-3);  // top right
  EXPECT_NEAR(c[2].y, 1060, 1e-3);
  EXPECT_NEAR(c[0].x, 1710, 1e-3);  // bottom left
  EXPECT_NEAR(c[0].y, 960, 1e-3);

  auto& stretch = ui.Node("S", ui.canvas->Object(), {0, 0}, {-100, 0});
  // With stretched anchors sizeDelta is added to the parent's size: 1920 - 100 by 1080 + 0.
  stretch.SetAnchors({0, 0}, {1, 1});
  stretch.SetAnchoredPosition({0, 0});
  EXPECT_EQ(stretch.Size(), (Vec2{1820, 1080}));
}

TEST(UiSelectable, FollowsAlphaGroupsAddedChangedAndRemovedAboveIt) {
  Ui ui;
  auto& panel = ui.Node("Panel", ui.canvas->Object(), {0, 0}, {400, 400});
  auto& node = ui.Node("Button", panel.Object(), {0, 0}, {100, 50});
  auto& image = node.Object().AddComponent<Image>();
  auto& button = node.Object().AddComponent<Button>();
  ui.runner.Frames(2);
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_EQ(image.stateTint, Color::White());
  auto& group = panel.Object().AddComponent<AlphaGroup>();
  group.interactable = false;
  ui.runner.Frames(1);
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_EQ(image.stateTint, button.disabledColor);
  group.interactable = true;  // a field changed, not the scene
  ui.runner.Frames(1);
  EXPECT_TRUE(button.IsInteractable());
  group.interactable = false;
  ui.runner.Frames(1);
  // Removed while it still blocks the button, so only the removal can make the button interactable
  // again.
  ui.runner.GetScene().Destroy(&group);
  ui.runner.Frames(1);
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_EQ(image.stateTint, Color::White());
}

TEST(UiCanvas, ScaleFactorFollowsTheScreen) {
  Ui ui;
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1.0f);
  ui.runner.GetEngine().GetService<Screen>()->SetSize(960, 540);
  // 960 / 1920 gives 0.5. The canvas keeps its 1920x1080 units after layout, since half as many
  // pixels are divided by half the scale.
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 0.5f);
  ui.canvas->UpdateLayout();
  auto* rt = ui.canvas->Object().GetComponent<RectTransform>();
  EXPECT_EQ(rt->Size(), (Vec2{1920, 1080}));
}

TEST(UiImage, PreserveAspectFitsTheSpriteInsideTheRect) {
  Ui ui;
  auto& rt = ui.Node("I", ui.canvas->Object(), {0, 0}, {200, 100});
  auto& image = rt.Object().AddComponent<Image>();
  image.sprite = std::make_shared<Sprite>(Texture::Solid(50, 50, Color::White()));
  image.preserveAspect = true;
  // The height limits the fit: 100 / 50 is 2 while 200 / 50 is 4, so the square is drawn 100x100,
  // centred on the pivot.
  EXPECT_EQ(image.DrawnRect(), (Rect{-50, -50, 100, 100}));
  image.SetNativeSize();
  EXPECT_EQ(rt.Size(), (Vec2{50, 50}));
}

TEST(UiSlider, PressAndDragSetTheValue) {
  Ui ui;
  auto& rt = ui.Node("Slider", ui.canvas->Object(), {0, 0}, {1000, 40});
  rt.Object().AddComponent<Image>();
  auto& slider = rt.Object().AddComponent<Slider>();
  auto& fill = ui.Node("Fill", rt.Object(), {0, 0}, {0, 0});
  fill.pivot = {0, 0.5f};
  fill.SetAnchors({0, 0}, {0, 1});
  fill.SetAnchoredPosition({0, 0});
  slider.fillRect = &fill;
  // Starts outside the slider's range, so a listener that is never called cannot pass.
  float heard = -1;
  slider.onValueChanged.AddListener([&](float v) { heard = v; });
  // The slider spans x 460 to 1460, so a press at 710 is 250 / 1000 of the way along.
  ui.input->PointerDown(0, {960 - 250, 540});
  ui.runner.Frames(1);
  EXPECT_NEAR(slider.Value(), 0.25f, 1e-4);
  EXPECT_NEAR(heard, 0.25f, 1e-4);
  EXPECT_NEAR(fill.Size().x, 250, 1e-2);
  // x 1860 is past the right end at 1460; the drag goes on outside the control and the value stops
  // at 1.
  ui.input->PointerMove(0, {960 + 900, 540});
  ui.runner.Frames(1);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  slider.wholeNumbers = true;
  slider.maxValue = 10;
  slider.SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
}

// Borrowed pointers into the scene of the Ui given to MakeBar; they must not outlive it.
struct Bar {
  RectTransform* view;
  RectTransform* content;
  ScrollRect* scroll;
};

Bar MakeBar(Ui& ui) {
  auto& view = ui.Node("Viewport", ui.canvas->Object(), {0, 0}, {1000, 200});
  view.Object().AddComponent<Image>();
  view.Object().AddComponent<RectMask>();
  auto& scroll = view.Object().AddComponent<ScrollRect>();
  auto& content = ui.Node("Content", view.Object(), {0, 0}, {3000, 200});
  // Pivot and anchor both sit on the left edge, so x 0 shows the start of the content and 1000 -
  // 3000 = -2000 shows its end.
  content.pivot = {0, 0.5f};
  content.anchorMin = content.anchorMax = {0, 0.5f};
  content.SetAnchoredPosition({0, 0});
  scroll.content = &content;
  scroll.vertical = false;
  return {&view, &content, &scroll};
}

TEST(UiScrollRect, DragMovesTheContentAndClampsAtTheEdges) {
  Ui ui;
  Bar bar = MakeBar(ui);
  // Without inertia the position depends on the drags alone, which keeps the sums below exact.
  bar.scroll->inertia = false;
  ui.Drag({1200, 540}, {900, 540}, 6);
  // 300 pixels in steps of 50; the drag starts after the first step, which it does not count.
  EXPECT_NEAR(bar.content->AnchoredPosition().x, -250, 1e-2);
  ui.Drag({900, 540}, {1400, 540}, 5);  // past the left end: clamped at 0
  EXPECT_NEAR(bar.content->AnchoredPosition().x, 0, 1e-2);
  // Each drag moves 30 pixels a step and counts 29 steps, 870 in all. Two would stop at -1740, so
  // a third is needed to reach the end.
  ui.Drag({1400, 540}, {500, 540}, 30);
  ui.Drag({1400, 540}, {500, 540}, 30);
  ui.Drag({1400, 540}, {500, 540}, 30);
  EXPECT_NEAR(bar.content->AnchoredPosition().x, -2000, 1e-2);  // the right end
}

TEST(UiScrollRect, ContentKeepsMovingAfterReleaseAndSlowsDown) {
  Ui ui;
  Bar bar = MakeBar(ui);
  ui.Drag({1400, 540}, {1100, 540}, 6);
  const float atRelease = bar.content->AnchoredPosition().x;
  const float speed = bar.scroll->Velocity().x;
  ASSERT_LT(speed, -100);
  ui.runner.Frames(1);
  EXPECT_LT(bar.content->AnchoredPosition().x, atRelease);
  ui.runner.RunSeconds(1);
  // Both speeds are negative, so greater means slower: under a fifth of the release speed is left.
  EXPECT_GT(bar.scroll->Velocity().x, speed * 0.2f);  // slowed to a fraction
  ui.runner.RunSeconds(5);
  // Exact zero is expected: the motion has to stop, not just fade towards nothing.
  EXPECT_EQ(bar.scroll->Velocity().x, 0);
  EXPECT_GE(bar.content->AnchoredPosition().x, -2000 - 1e-2);
}

}  // namespace
}  // namespace engine
