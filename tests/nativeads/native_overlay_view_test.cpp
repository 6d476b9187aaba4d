/*
 * Checks with captured pixels and simulated clicks that the view draws native ad overlays in its
 * panels and that a panel's quit button closes the overlay behind it. A test loads overlays, calls
 * Deliver so the load callbacks have run, shows one and steps frames so the view can pick up the
 * change. Closing travels the other way: the button is pressed, Deliver carries the report back,
 * and only then are OnClosed and the overlay's state checked. Panel indexes and overlay indexes
 * are separate, which the tests with many overlays depend on.
 */
#include "nativeads/native_overlay_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/offscreen_target.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "nativeads/android_native_overlay.h"
#include "nativeads/native_options.h"
#include "nativeads/native_overlay.h"
#include "tests/nativeads/bridge_fixture.h"

namespace loopstage_test {
namespace {

using namespace VKit::Monetize::Ads;
using sdk::adnetwork::OverlayRect;
using sdk::adnetwork::TestAdPanel;

constexpr int kW = 1280, kH = 720;

// Compares red, green and blue one by one and ignores alpha. The limit is strict and per channel:
// a difference of 0.02 in one channel passes, 0.04 fails even if the other two match.
bool Near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
         std::abs(a.b - b.b) < tolerance;
}

class NativeOverlayViewTest : public BridgeTest {
 public:
  // The base set-up must come first because the other steps use its runner. The offscreen target
  // gets the same kW by kH size that the pixel and tap arithmetic below assumes.
  void SetUp() override {
    BridgeTest::SetUp();
    render = &engine::OffscreenTarget::Install(runner.GetEngine(), kW, kH);
    view = &runner.GetScene().CreateObject("Native View").AddComponent<NativeOverlayView>();
  }
  // Borrowed pointers: the engine and the scene object own what they point to, so tests must not
  // delete them.
  engine::RenderService* render = nullptr;
  NativeOverlayView* view = nullptr;
};

TEST_P(NativeOverlayViewTest, FullScreenAdIsALabelledPanelWhoseQuitButtonClosesIt) {
  std::shared_ptr<NativeOverlay> overlay;
  NativeOverlay::Load("unit-A", 30,
                      [&](std::shared_ptr<NativeOverlay> o, auto) { overlay = std::move(o); });
  Deliver();
  ASSERT_TRUE(overlay);
  int closed = 0;
  overlay->OnClosed.Add([&] { ++closed; });
  runner.Frames(1);
  ASSERT_EQ(view->OverlayCount(), 1u);
  EXPECT_FALSE(view->Panel(0).Shown());  // loaded, not shown yet

  overlay->Show();
  runner.Frames(1);
  ASSERT_TRUE(view->Panel(0).Shown());
  EXPECT_EQ(view->Panel(0).Label(), "Test Ad - Native");
  EXPECT_EQ(view->Overlay(0).rect, (OverlayRect{0, 0, kW, kH}));
  ASSERT_TRUE(view->Overlay(0).hasQuit);
  EXPECT_TRUE(view->Panel(0).CloseButton()->Object().ActiveInHierarchy());
  // The button's place is computed from the overlay's rectangle, so the pixel check and the tap
  // below follow the layout if it changes.
  const OverlayRect quit = NativeOverlayView::QuitButton(view->Overlay(0).rect);
  auto frame = render->CaptureFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(Near(frame->PixelAt(10, kH - 10), TestAdPanel::kPanelColor));
  EXPECT_TRUE(Near(frame->PixelAt(quit.x + 2, quit.y + 2), TestAdPanel::kCloseColor));

  engine::ScriptedInput input(runner.GetEngine());
  // Aims at the middle of the button. Rectangles and PixelAt count y in the opposite direction to
  // tap positions, hence the subtraction from kH: a button at y 20 with height 40 is tapped at 720
  // - 20 - 20 = 680.
  const engine::Vec2 at{static_cast<float>(quit.x) + static_cast<float>(quit.width) / 2,
                        static_cast<float>(kH - quit.y) - static_cast<float>(quit.height) / 2};
  input.Tap(input.NextFrame(), at);
  runner.Frames(2);
  Deliver(2);
  EXPECT_EQ(closed, 1);
  // Index 0 is the first overlay made on the bridge, so this checks the platform side as well as
  // the panel.
  EXPECT_FALSE(Get<bool>(0, "isShown"));
  EXPECT_FALSE(view->Panel(0).Shown());
}

TEST_P(NativeOverlayViewTest, BannerIsDrawnInItsRectangleWithoutAQuitButton) {
  // Must equal the PositionAndSize arguments below, as the pixel samples are derived from it.
  const OverlayRect r{100, 50, 400, 120};
  auto client = AndroidNativeOverlay::Create(NativeOptions::Builder()
                                                 .Template(NativeOptions::TEMPLATE_BANNER)
                                                 .PositionAndSize(100, 50, 400, 120)
                                                 .Build("unit-B"));
  ASSERT_TRUE(client);
  client->Load();
  Deliver();
  client->Show();
  runner.Frames(1);
  ASSERT_EQ(view->OverlayCount(), 1u);
  ASSERT_EQ(view->Overlay(0).rect, r);
  ASSERT_TRUE(view->Panel(0).Shown());
  EXPECT_FALSE(view->Overlay(0).hasQuit);
  // The panel keeps its button object even when there is no quit button; it is only inactive.
  EXPECT_FALSE(view->Panel(0).CloseButton()->Object().ActiveInHierarchy());

  auto frame = render->CaptureFrame();
  ASSERT_TRUE(frame);
  // The rectangle covers x 100 to 499 and y 50 to 169. The samples at (101, 51) and (498, 168) lie
  // just inside opposite corners.
  EXPECT_TRUE(Near(frame->PixelAt(r.x + 1, r.y + 1), TestAdPanel::kPanelColor));
  EXPECT_TRUE(
      Near(frame->PixelAt(r.x + r.width - 2, r.y + r.height - 2), TestAdPanel::kPanelColor));
  // Samples at (98, 55) and (105, 171) lie just outside, so a panel drawn too large or over the
  // whole screen fails here.
  EXPECT_FALSE(Near(frame->PixelAt(r.x - 2, r.y + 5), TestAdPanel::kPanelColor));
  EXPECT_FALSE(Near(frame->PixelAt(r.x + 5, r.y + r.height + 1), TestAdPanel::kPanelColor));

  client->Hide();
  runner.Frames(1);
  EXPECT_FALSE(view->Panel(0).Shown());
  client->Destroy();
}

// The plug-in keeps every overlay it ever made: a long session makes more of them than the
// view has panels, and the newest is the one on screen.
TEST_P(NativeOverlayViewTest, AnOverlayMadeAfterThePanelsRanOutIsStillDrawnAndClosed) {
  // Three more than there are panels, so the last overlay's index cannot be used as a panel index.
  constexpr size_t kMade = NativeOverlayView::kMaxOverlays + 3;
  std::vector<std::shared_ptr<NativeOverlay>> overlays;
  for (size_t i = 0; i < kMade; ++i)
    NativeOverlay::Load(
        "unit-" + std::to_string(i), 30,
        [&](std::shared_ptr<NativeOverlay> o, auto) { overlays.push_back(std::move(o)); });
  Deliver();
  ASSERT_EQ(overlays.size(), kMade);
  runner.Frames(1);
  EXPECT_EQ(view->OverlayCount(), kMade);

  int closed = 0;
  overlays.back()->OnClosed.Add([&] { ++closed; });
  overlays.back()->Show();
  runner.Frames(1);
  EXPECT_TRUE(view->Overlay(kMade - 1).shown);
  ASSERT_TRUE(view->Panel(0).Shown()) << "the first free panel draws it";
  for (size_t i = 1; i < NativeOverlayView::kMaxOverlays; ++i) EXPECT_FALSE(view->Panel(i).Shown());
  engine::Button* quit = view->Panel(0).CloseButton();
  ASSERT_TRUE(quit->Object().ActiveInHierarchy());
  // Raises the click directly, without input or hit testing; the tap path is covered by the
  // full-screen test.
  quit->onClick.Invoke();
  Deliver(2);
  EXPECT_EQ(closed, 1) << "the quit button closes the overlay it draws";
  EXPECT_FALSE(Get<bool>(static_cast<int>(kMade - 1), "isShown"));
  EXPECT_FALSE(view->Panel(0).Shown());
}

TEST_P(NativeOverlayViewTest, AnAdShowsAndClosesAfterManyEarlierOnesWereDestroyed) {
  // The plug-in keeps every overlay it ever made; the destroyed ones must not take the places
  // of the live ones, or a later ad freezes the game without showing.
  for (size_t i = 0; i < NativeOverlayView::kMaxOverlays + 2; ++i) {
    // Declared inside the loop so that each round drops its reference before the next overlay is
    // made.
    std::shared_ptr<NativeOverlay> old;
    NativeOverlay::Load("unit-old", 30,
                        [&](std::shared_ptr<NativeOverlay> o, auto) { old = std::move(o); });
    Deliver();
    ASSERT_TRUE(old);
    // Shown before it is destroyed, so each round really occupies a panel that must become free
    // again.
    old->Show();
    runner.Frames(1);
    old->Destroy();
    runner.Frames(1);
  }
  std::shared_ptr<NativeOverlay> overlay;
  NativeOverlay::Load("unit-new", 30,
                      [&](std::shared_ptr<NativeOverlay> o, auto) { overlay = std::move(o); });
  Deliver();
  ASSERT_TRUE(overlay);
  int closed = 0;
  overlay->OnClosed.Add([&] { ++closed; });
  overlay->Show();
  runner.Frames(1);
  // Destroyed overlays leave the view's count, so the new one is alone and gets panel 0.
  ASSERT_EQ(view->OverlayCount(), 1u);
  ASSERT_TRUE(view->Panel(0).Shown());
  engine::Button* quit = view->Panel(0).CloseButton();
  ASSERT_TRUE(quit && quit->Object().ActiveInHierarchy());
  quit->Press();
  runner.Frames(1);
  Deliver(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view->Panel(0).Shown());
}

INSTANTIATE_TEST_SUITE_P(Backends, NativeOverlayViewTest, ::testing::ValuesIn(BackendsUnderTest()));

}  // namespace
}  // namespace loopstage_test
