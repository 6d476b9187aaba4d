/*
 * Checks what the options builder hands to the native overlay: required fields, defaults, and
 * positions converted from engine to screen coordinates. The engine measures y upwards from the
 * bottom edge and the overlay downwards from the top, so each expected y is the screen height
 * minus the top edge of the rectangle. Tests that place something add a Screen service first,
 * because the conversion needs its size.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "nativeads/native_options.h"
#include "nativeads/native_overlay.h"

namespace VKit::Monetize::Ads {
namespace {

// One row of the table below. A null error means that Build must succeed.
struct BuildCase {
  const char* id;
  const char* templateName;
  const char* error;
};

class NativeOptionsBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(NativeOptionsBuild, RejectsAMissingIdBeforeAMissingTemplate) {
  const auto& c = GetParam();
  NativeOptions::Builder builder;
  // An empty template is accepted here and rejected only in Build, which lets the id be checked
  // first.
  builder.Template(c.templateName);
  try {
    auto options = builder.Build(c.id);
    EXPECT_EQ(c.error, nullptr) << "built without an error";
    EXPECT_EQ(options._adUnitId, c.id);
  } catch (const std::invalid_argument& e) {
    ASSERT_NE(c.error, nullptr) << e.what();
    EXPECT_STREQ(e.what(), c.error);
  }
}

// The first row lacks both values and must still name the id, which fixes the order of the two
// checks.
INSTANTIATE_TEST_SUITE_P(Cases, NativeOptionsBuild,
                         ::testing::Values(BuildCase{"", "", "AdUnitID must be set."},
                                           BuildCase{"", "banner", "AdUnitID must be set."},
                                           BuildCase{"unit", "", "Template must be set."},
                                           BuildCase{"unit", "banner", nullptr}));

TEST(NativeOptions, BuilderDefaults) {
  auto o = NativeOptions::Builder().Template("banner").Build("unit");
  EXPECT_EQ(o._refresh, 15);
  EXPECT_TRUE(o._reloadOnClick);
  EXPECT_EQ(o._timeClose, 3);
  EXPECT_FALSE(o._isPauseOnShow);
  EXPECT_FALSE(o._forceAdPortrait);
  EXPECT_EQ(o._x + o._y + o._width + o._height, 0);
  EXPECT_EQ(o._paddingStart + o._paddingTop + o._paddingEnd + o._paddingBottom, 0);
  EXPECT_EQ(o._quitType, "");
}

// Adds the screen to this runner's engine and returns it, so that a test can turn or resize it
// later.
engine::Screen& PhoneScreen(engine::HeadlessRunner& runner, int width, int height) {
  auto& screen = runner.GetEngine().AddService<engine::Screen>();
  screen.SetSize(width, height);
  return screen;
}

TEST(NativeOptions, AnEngineRectangleIsSentWithATopLeftOrigin) {
  engine::HeadlessRunner runner;
  PhoneScreen(runner, 1080, 1920);
  auto o = NativeOptions::Builder()
               .Template("banner")
               .PositionAndSize(engine::Rect{0, 0, 1080, 150}, true)
               .Build("unit");
  // 1920 - (0 + 150) = 1770: the banner lies on the bottom edge, so its top is 150 px above it.
  EXPECT_FLOAT_EQ(o._y, 1770);
  EXPECT_FLOAT_EQ(o._x, 0);
  EXPECT_FLOAT_EQ(o._width, 1080);
  EXPECT_FLOAT_EQ(o._height, 150);
}

TEST(NativeOptions, AUiElementIsPlacedByItsWorldCorners) {
  engine::HeadlessRunner runner;
  PhoneScreen(runner, 1080, 1920);
  auto& node = runner.GetScene().CreateObject("Banner").AddComponent<engine::RectTransform>();
  node.SetSize({400, 200});
  node.Object().SetWorldPosition({210, 200, 0});  // pivot in the middle: 10..410, 100..300
  auto o = NativeOptions::Builder().Template("banner").PositionAndSize(node, false).Build("unit");
  EXPECT_FLOAT_EQ(o._x, 10);
  // The upper corners are at y = 300, so 1920 - 300 = 1620.
  EXPECT_FLOAT_EQ(o._y, 1620);
  EXPECT_FLOAT_EQ(o._width, 400);
  EXPECT_FLOAT_EQ(o._height, 200);
}

TEST(NativeOptions, FullScreenTakesTheScreenAndTheTemplateByOrientation) {
  engine::HeadlessRunner runner;
  auto& screen = PhoneScreen(runner, 2400, 1080);
  auto o = NativeOptions::Builder().SetOptionFullScreen("").Build("unit");
  // An empty name lets the orientation decide: 2400 is wider than 1080, so landscape. A given name
  // is kept as it is.
  EXPECT_EQ(o._template, "landscape");
  EXPECT_FLOAT_EQ(o._width, 2400);
  EXPECT_FLOAT_EQ(o._height, 1080);
  EXPECT_EQ(NativeOptions::Builder().SetOptionFullScreen("fullscreen2").Build("u")._template,
            "fullscreen2");
  screen.SetSize(1080, 2400);
  EXPECT_EQ(NativeOptions::AutoOrientation(), "portrait");
  EXPECT_EQ(NativeOptions::AutoTemplate(""), "portrait");
  EXPECT_EQ(NativeOptions::AutoTemplate("banner"), "banner");
}

TEST(NativeOptions, PaddingIsTheSafeAreaInsetOnTheRightAndTop) {
  engine::HeadlessRunner runner;
  auto& screen = PhoneScreen(runner, 1080, 1920);
  screen.SetSafeArea({0, 30, 1040, 1790});
  auto [right, top] = NativeOverlay::GetPadding();
  // Right is 1080 - (0 + 1040) = 40 and top is 1920 - (30 + 1790) = 100. The 30 px at the bottom
  // are not reported.
  EXPECT_FLOAT_EQ(right, 40);
  EXPECT_FLOAT_EQ(top, 100);
}

}  // namespace
}  // namespace VKit::Monetize::Ads
