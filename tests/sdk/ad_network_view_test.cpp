/*
 * Renders ads without a window and checks what a player would see and press. A loaded and shown ad
 * becomes an overlay in the network, and the view turns that overlay into a panel, so frames have
 * to run between a change and its check. The checks compare overlay rectangles, panel state and
 * pixels of a captured frame. Input goes the other way: a scripted tap on the close button reaches
 * the network, which drops the overlay and raises the closed event.
 */
#include "sdk/adnetwork/ad_network_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/banner_view.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace sdk::adnetwork {
namespace {

// Shared by the offscreen target, the layout calls and the y flip in InputPoint; the banner
// coordinates below hold only for this size.
constexpr int kW = 1280, kH = 720;

// Compares red, green and blue separately and ignores alpha. With the default tolerance a channel
// of 0.50 matches 0.52 but not 0.54.
bool Near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
         std::abs(a.b - b.b) < tolerance;
}

// Whether any pixel of the rectangle (top-left origin) differs clearly from `background`.
bool HasInk(const engine::Texture& frame, int x, int y, int w, int h,
            engine::Color background = TestAdPanel::kPanelColor) {
  // The right and bottom edges are exclusive, and an empty rectangle has no ink. A pixel counts
  // once a single channel is off by 0.2 or more, so slight shading is ignored.
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (!Near(frame.PixelAt(px, py), background, 0.2f)) return true;
  return false;
}

// The ad classes are not handed a network, so the service is registered here before a test loads
// anything.
struct Rig {
  engine::HeadlessRunner runner;
  engine::RenderService* render = nullptr;
  AdNetwork* network = nullptr;
  AdNetworkView* view = nullptr;
  Rig() {
    render = &engine::OffscreenTarget::Install(runner.GetEngine(), kW, kH);
    AdNetworkSettings s;
    s.showDurationSeconds = -1;  // only the player closes a full-screen ad
    network = &runner.GetEngine().AddService<AdNetwork>(runner.GetEngine(), s);
    view = &runner.GetScene().CreateObject("Ad Network View").AddComponent<AdNetworkView>();
  }
  // The centre of a rectangle given top-left origin, as an input point (bottom-left origin).
  static engine::Vec2 InputPoint(const OverlayRect& r) {
    // For the banner {276, 630, 728, 90} the centre lies 675 below the top, which gives the input
    // point (640, 45).
    return {static_cast<float>(r.x) + static_cast<float>(r.width) / 2,
            static_cast<float>(kH) - (static_cast<float>(r.y) + static_cast<float>(r.height) / 2)};
  }
};

TEST(AdNetworkView, InterstitialIsALabelledPanelWhoseCloseButtonClosesIt) {
  Rig rig;
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("i", {}, [&](auto a, auto) { ad = a; });
  rig.runner.RunSeconds(1);
  ASSERT_TRUE(ad);
  int closes = 0;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
  EXPECT_EQ(rig.view->ShownCount(), 0u);
  EXPECT_FALSE(rig.view->Panel(0).Shown());

  ad->Show();
  rig.runner.Frames(2);
  ASSERT_EQ(rig.view->ShownCount(), 1u);
  const TestAdPanel& panel = rig.view->Panel(0);
  EXPECT_TRUE(panel.Shown());
  EXPECT_EQ(panel.Label(), "Test Ad - Interstitial");
  ASSERT_NE(panel.CloseButton(), nullptr);
  EXPECT_TRUE(panel.CloseButton()->Object().ActiveInHierarchy());

  auto frame = rig.render->CaptureFrame();
  ASSERT_TRUE(frame);
  // The panel covers the whole window; the close button sits in the top right corner.
  EXPECT_TRUE(Near(frame->PixelAt(5, kH - 5), TestAdPanel::kPanelColor));
  EXPECT_TRUE(Near(frame->PixelAt(40, 200), TestAdPanel::kPanelColor));
  const OverlayRect close = rig.network->Overlays()[0].CloseButton(kW, kH);
  EXPECT_TRUE(Near(frame->PixelAt(close.x + 2, close.y + 2), TestAdPanel::kCloseColor));
  // The label is written across the middle of the panel, the cross in the middle of the button.
  EXPECT_TRUE(HasInk(*frame, kW / 2 - 60, kH / 2 - 20, 120, 40));
  // The bottom left corner stays plain, which also shows that HasInk does not report a hit
  // everywhere.
  EXPECT_FALSE(HasInk(*frame, 0, kH - 80, 200, 80));
  EXPECT_TRUE(HasInk(*frame, close.x + close.width / 2 - 8, close.y + close.height / 2 - 10, 16, 20,
                     TestAdPanel::kCloseColor));

  // A tap on the panel away from the button closes nothing.
  engine::ScriptedInput input(rig.runner.GetEngine());
  const int64_t first = input.NextFrame();
  input.Tap(first, {100, 100});
  // Four frames after the first tap, so the three frames run next deliver only the first one. The
  // six after them cover this tap and the closing it causes.
  input.Tap(first + 4, Rig::InputPoint(close));
  rig.runner.Frames(3);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(rig.network->Overlays().size(), 1u);
  rig.runner.Frames(6);
  EXPECT_TRUE(input.Finished());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(rig.network->Overlays().empty());
  EXPECT_FALSE(rig.view->Panel(0).Shown());
}

TEST(AdNetworkView, BannerIsDrawnInsideItsRectangle) {
  Rig rig;
  BannerView banner("b", AdSize::Leaderboard(), AdPosition::Bottom);
  banner.LoadAd({});
  rig.runner.RunSeconds(1);
  rig.runner.Frames(1);
  ASSERT_EQ(rig.network->Overlays().size(), 1u);
  const OverlayRect r = rig.network->Overlays()[0].Layout(kW, kH);
  // Centred on the bottom edge: x = (1280 - 728) / 2 = 276 and y = 720 - 90 = 630.
  ASSERT_EQ(r, (OverlayRect{276, 630, 728, 90}));
  ASSERT_EQ(rig.view->ShownCount(), 1u);
  EXPECT_EQ(rig.view->Panel(0).Label(), rig.network->Overlays()[0].label);
  EXPECT_FALSE(rig.view->Panel(0).CloseButton()->Object().ActiveInHierarchy());

  auto frame = rig.render->CaptureFrame();
  ASSERT_TRUE(frame);
  // Just inside each corner of the banner, and just outside each side.
  EXPECT_TRUE(Near(frame->PixelAt(r.x + 1, r.y + 1), TestAdPanel::kPanelColor));
  EXPECT_TRUE(
      Near(frame->PixelAt(r.x + r.width - 2, r.y + r.height - 2), TestAdPanel::kPanelColor));
  // Only the left, right and top sides can be sampled outside, since the banner ends at 630 + 90 =
  // 720, the window's bottom edge.
  EXPECT_FALSE(Near(frame->PixelAt(r.x - 2, r.y + 10), TestAdPanel::kPanelColor));
  EXPECT_FALSE(Near(frame->PixelAt(r.x + r.width + 1, r.y + 10), TestAdPanel::kPanelColor));
  EXPECT_FALSE(Near(frame->PixelAt(r.x + 10, r.y - 2), TestAdPanel::kPanelColor));

  banner.Hide();
  rig.runner.Frames(1);
  EXPECT_EQ(rig.view->ShownCount(), 0u);
  frame = rig.render->CaptureFrame();
  EXPECT_FALSE(Near(frame->PixelAt(r.x + 1, r.y + 1), TestAdPanel::kPanelColor));
}

TEST(AdNetworkView, SitsAboveOtherCanvases) {
  Rig rig;
  auto& game = rig.runner.GetScene().CreateObject("Game UI").AddComponent<engine::Canvas>();
  game.sortingOrder = 100;
  EXPECT_GT(rig.view->GetCanvas()->SortingCanvas().sortingOrder, game.sortingOrder);
}

}  // namespace
}  // namespace sdk::adnetwork
