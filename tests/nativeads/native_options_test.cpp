#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/backend/headless/headless_runner.h"
#include "nativeads/native_options.h"
#include "nativeads/native_overlay.h"

namespace VKit::Monetize::Ads {
namespace {

struct BuildCase {
  const char* id;
  const char* templateName;
  const char* error;
};

class NativeOptionsBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(NativeOptionsBuild, RejectsAMissingIdBeforeAMissingTemplate) {
  const auto& c = GetParam();
  NativeOptions::Builder builder;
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

TEST(NativeOptions, AnEngineRectangleIsSentWithATopLeftOrigin) {
  engine::HeadlessRunner runner;
  auto& screen = runner.GetEngine().AddService<NativeScreen>();
  screen.width = 1080;
  screen.height = 1920;
  auto o = NativeOptions::Builder()
               .Template("banner")
               .PositionAndSize(ScreenRect{0, 0, 1080, 150}, true)
               .Build("unit");
  EXPECT_FLOAT_EQ(o._y, 1770);
  EXPECT_FLOAT_EQ(o._x, 0);
  EXPECT_FLOAT_EQ(o._width, 1080);
  EXPECT_FLOAT_EQ(o._height, 150);
  auto corners = NativeOptions::Builder()
                     .Template("banner")
                     .PositionAndSize({engine::Vec3{10, 100}, engine::Vec3{10, 300},
                                       engine::Vec3{410, 300}, engine::Vec3{410, 100}},
                                      false)
                     .Build("unit");
  EXPECT_FLOAT_EQ(corners._x, 10);
  EXPECT_FLOAT_EQ(corners._y, 1620);
  EXPECT_FLOAT_EQ(corners._width, 400);
  EXPECT_FLOAT_EQ(corners._height, 200);
}

TEST(NativeOptions, FullScreenTakesTheScreenAndTheTemplateByOrientation) {
  engine::HeadlessRunner runner;
  auto& screen = runner.GetEngine().AddService<NativeScreen>();
  screen.width = 2400;
  screen.height = 1080;
  screen.orientation = ScreenOrientation::LandscapeRight;
  auto o = NativeOptions::Builder().SetOptionFullScreen("").Build("unit");
  EXPECT_EQ(o._template, "landscape");
  EXPECT_FLOAT_EQ(o._width, 2400);
  EXPECT_FLOAT_EQ(o._height, 1080);
  EXPECT_EQ(NativeOptions::Builder().SetOptionFullScreen("fullscreen2").Build("u")._template,
            "fullscreen2");
  screen.orientation = ScreenOrientation::PortraitUpsideDown;
  EXPECT_EQ(NativeOptions::AutoOrientation(), "portrait");
}

TEST(NativeOptions, PaddingIsTheSafeAreaInsetOnTheRightAndTop) {
  engine::HeadlessRunner runner;
  auto& screen = runner.GetEngine().AddService<NativeScreen>();
  screen.width = 1080;
  screen.height = 1920;
  screen.safeArea = {0, 30, 1040, 1790};
  auto [right, top] = NativeOverlay::GetPadding();
  EXPECT_FLOAT_EQ(right, 40);
  EXPECT_FLOAT_EQ(top, 100);
}

}  // namespace
}  // namespace VKit::Monetize::Ads
