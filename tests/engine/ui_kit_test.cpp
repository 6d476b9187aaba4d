/*
 * Checks the nodes that UiKit builds: where a Place puts them, how they follow their parent, and
 * which of them take touches. Placement is compared in world pixels through BoxOf, so anchors,
 * pivot and size are tested together by their result. Touch tests send taps or mouse moves through
 * the shared input and run frames before reading click counts or visibility. Kit calls return
 * references to scene objects, valid while the test's Ui lives.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "ui_test_support.h"

namespace engine {
namespace ui_kit_test {

struct Ui : testing::UiScreen {
  // The base class is constructed first, so the runner and its scene exist when the kit takes
  // them.
  UiKit kit{runner.GetScene()};
};

// The world rectangle of a node: left, bottom, right, top.
struct Box {
  float left, bottom, right, top;
};

// Corners 0 and 2 are bottom left and top right, which describe the whole box only for an
// unrotated node.
Box BoxOf(const RectTransform& rect) {
  std::array<Vec3, 4> c;
  rect.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// `what` also becomes the test's name, so it must be unique and hold only letters, digits,
// underscores and spaces.
struct PlaceCase {
  const char* what;
  Place place;
  Box expected;
};

class UiKitPlace : public ::testing::TestWithParam<PlaceCase> {};

// Positions count from the anchor point on the parent. For "centred" that is (960, 540): adding
// {10, -20} gives (970, 520), and half of 200x100 to each side gives 870..1070 by 470..570. A Fill
// margin is the total change in size, so -60 takes 30 from the left and 30 from the right.
TEST_P(UiKitPlace, PutsTheNodeWhereItsPlaceSays) {
  Ui ui;
  // A 1000x600 parent in the middle of the screen: 460..1460 by 240..840.
  RectTransform& parent =
      ui.kit.Node("Parent", &ui.canvas->Object(), Place::At({0, 0}, {1000, 600}));
  const Box got = BoxOf(ui.kit.Node("Child", &parent.Object(), GetParam().place));
  const Box& want = GetParam().expected;
  EXPECT_NEAR(got.left, want.left, 1e-3);
  EXPECT_NEAR(got.bottom, want.bottom, 1e-3);
  EXPECT_NEAR(got.right, want.right, 1e-3);
  EXPECT_NEAR(got.top, want.top, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UiKitPlace,
    ::testing::Values(
        PlaceCase{"centred", Place::At({10, -20}, {200, 100}), {870, 470, 1070, 570}},
        PlaceCase{
            "top left corner", Place::At({90, -90}, {120, 120}, {0, 1}), {490, 690, 610, 810}},
        PlaceCase{"covering", Place::Fill(), {460, 240, 1460, 840}},
        PlaceCase{"covering with a margin", Place::Fill({-60, -40}), {490, 260, 1430, 820}},
        PlaceCase{
            "top band", Place::Span({0, 1}, {1, 1}, {0, 140}, {0, -70}), {460, 700, 1460, 840}},
        PlaceCase{"hanging from the top",
                  Place::At({0, 0}, {400, 80}, {0.5f, 1}).Pivot({0.5f, 1}),
                  {760, 760, 1160, 840}}),
    [](const auto& info) {
      // GoogleTest accepts no spaces in a parameter name, so "top band" becomes "top_band". The
      // edit is made on a copy.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(UiKit, ACoveringNodeFollowsItsParentsSize) {
  Ui ui;
  RectTransform& parent =
      ui.kit.Node("Parent", &ui.canvas->Object(), Place::At({0, 0}, {400, 200}));
  RectTransform& child = ui.kit.Stretch("Child", &parent.Object());
  // Only the parent changes and no frame runs, so the child's size must be worked out from the
  // parent when it is read.
  parent.sizeDelta = {800, 300};
  EXPECT_EQ(child.Size(), (Vec2{800, 300}));
}

TEST(UiKit, AColourButtonIsPressedThroughItsLabelAndTheLabelIsStyled) {
  Ui ui;
  const TextStyle style{.fontSize = 28,
                        .color = Color::Black(),
                        .alignment = TextAnchor::MiddleLeft,
                        .wordWrap = true};
  const LabelledButton made =
      ui.kit.ColourButton("Ok", &ui.canvas->Object(), Place::At({0, 0}, {260, 80}),
                          {0.16f, 0.4f, 0.85f, 1}, "OK", style);
  Button& button = made.button;
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The tap lands in the middle of the button, where the label lies. It reaches the button because
  // the label is no raycast target.
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
  // The kit names the label object after the button with " Label" added, and code that looks it up
  // relies on that.
  const SceneObject* labelObject = button.Object().Find("Ok Label");
  ASSERT_NE(labelObject, nullptr);
  const auto* label = labelObject->GetComponent<Text>();
  ASSERT_EQ(label, &made.label);
  EXPECT_EQ(label->text, "OK");
  EXPECT_FALSE(label->raycastTarget);
  EXPECT_EQ(label->fontSize, 28);
  EXPECT_EQ(label->color, Color::Black());
  EXPECT_EQ(label->alignment, TextAnchor::MiddleLeft);
  EXPECT_TRUE(label->wordWrap);
}

TEST(UiKit, APopupsBackdropCoversItsParentAndTakesEveryTouch) {
  Ui ui;
  // Centred on (160, 540) and covering x 60 to 260, well clear of the window, which starts at x
  // 480.
  auto& under = ui.kit.Node("Under", &ui.canvas->Object(), Place::At({-800, 0}, {200, 200}));
  UiKit::Fill(under.Object(), Color::White());
  auto& underButton = under.Object().AddComponent<Button>();
  int underClicks = 0;
  underButton.onClick.AddListener([&] { ++underClicks; });
  const PopupNodes popup = ui.kit.Popup("Dialog", &ui.canvas->Object(), {0, 0, 0, 0.6f}, "Window",
                                        Place::At({0, 0}, {960, 420}));
  ui.Tap({160, 540});  // on the backdrop, over the button, away from the window
  EXPECT_EQ(underClicks, 0);
  const Box back = BoxOf(popup.backdrop);
  EXPECT_NEAR(back.right - back.left, 1920, 1e-3);
  EXPECT_NEAR(back.top - back.bottom, 1080, 1e-3);
  EXPECT_EQ(popup.window.Object().Parent(), &popup.backdrop.Object());
  EXPECT_EQ(popup.window.Size(), (Vec2{960, 420}));
  // The second tap is the control: the same point now clicks the button, so the earlier zero was
  // the backdrop's doing. The window is a child of the backdrop and goes inactive with it.
  popup.backdrop.Object().SetActive(false);
  ui.Tap({160, 540});
  EXPECT_EQ(underClicks, 1);
}

TEST(UiKit, ATagNamesItsIconBelowItAndATooltipShowsOnlyUnderThePointer) {
  Ui ui;
  RectTransform& icon = ui.kit.Node("Icon", &ui.canvas->Object(), Place::At({0, 0}, {120, 120}));
  const Text& label = ui.kit.Tag(icon.Object(), "Settings");
  EXPECT_EQ(label.text, "Settings");
  EXPECT_FALSE(label.raycastTarget);
  // The icon is 120 high around y 540, so its bottom edge is at 480 and the whole tag must lie
  // below that.
  const Box below = BoxOf(*icon.Object().Find("Tag")->GetComponent<RectTransform>());
  EXPECT_LT(below.top, 540 - 60);  // under the icon's bottom edge
  EXPECT_TRUE(label.Object().ActiveInHierarchy());

  RectTransform& tipped =
      ui.kit.Node("Tipped", &ui.canvas->Object(), Place::At({400, 0}, {120, 120}));
  // The last argument makes the tag a tooltip, hidden until the pointer is over its node.
  const Text& tip = ui.kit.Tag(tipped.Object(), "Help", true);
  const struct {
    Vec2 pointer;
    bool shown;
  } moves[] = {{{100, 100}, false}, {{1360, 540}, true}, {{1420, 590}, true}, {{1360, 700}, false}};
  // The node covers x 1300 to 1420 and y 480 to 600. The third point is on the right edge itself
  // and still counts as inside; the last is 100 above the top. Visibility is read only after a
  // frame has handled the move.
  for (const auto& move : moves) {
    ui.input->MouseMove(move.pointer);
    ui.runner.Frames(1);
    EXPECT_EQ(tip.Object().ActiveInHierarchy(), move.shown)
        << move.pointer.x << "," << move.pointer.y;
  }
}

TEST(UiKit, AFrameOutlinesItsNodeWithoutTakingTouches) {
  Ui ui;
  RectTransform& frame = ui.kit.Frame("Focus", &ui.canvas->Object(), 8, {1, 0.8f, 0.4f, 1});
  // A frame starts switched off and stays so here; its corners can be read all the same.
  EXPECT_FALSE(frame.Object().ActiveSelf());
  frame.sizeDelta = {300, 200};
  // Expected bars are measured from the frame's own box, so the test does not depend on where the
  // frame sits. A thickness of 8 puts 4 on either side of the edge.
  const Box outer = BoxOf(frame);
  struct Edge {
    const char* name;
    Box expected;
  };
  // Each bar is centred on its edge of the node.
  const Edge edges[] = {{"Top", {outer.left, outer.top - 4, outer.right, outer.top + 4}},
                        {"Bottom", {outer.left, outer.bottom - 4, outer.right, outer.bottom + 4}},
                        {"Left", {outer.left - 4, outer.bottom, outer.left + 4, outer.top}},
                        {"Right", {outer.right - 4, outer.bottom, outer.right + 4, outer.top}}};
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    SceneObject* bar = frame.Object().Find(edge.name);
    ASSERT_NE(bar, nullptr);
    // A bar keeps its local position when the frame is resized: its user lays it out again.
    RectTransform& rect = *bar->GetComponent<RectTransform>();
    // Laid out again after the resize above; the box would otherwise be read at the old offset.
    rect.SetAnchoredPosition({0, 0});
    const Box got = BoxOf(rect);
    EXPECT_NEAR(got.left, edge.expected.left, 1e-3);
    EXPECT_NEAR(got.bottom, edge.expected.bottom, 1e-3);
    EXPECT_NEAR(got.right, edge.expected.right, 1e-3);
    EXPECT_NEAR(got.top, edge.expected.top, 1e-3);
    EXPECT_FALSE(bar->GetComponent<Image>()->raycastTarget);
  }
}

}  // namespace ui_kit_test
}  // namespace engine
