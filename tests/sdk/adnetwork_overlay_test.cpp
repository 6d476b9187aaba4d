/*
 * Checks the geometry of ad overlays and how clicks on them are resolved. An overlay computes its
 * rectangle and its close button from a window size passed in, so the banner table needs neither
 * engine nor network. The click test goes through a live network, where a hit on the button ends
 * the ad and removes its overlay.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace sdk::adnetwork {
namespace {

struct BannerRow {
  AdSize size;
  AdPosition position;
  OverlayRect expected;
  // GoogleTest finds this by argument lookup and prints the row readably when a case fails,
  // instead of as raw bytes.
  friend void PrintTo(const BannerRow& r, std::ostream* os) {
    *os << r.size.Width << "x" << r.size.Height << " at " << static_cast<int>(r.position);
  }
};
class BannerLayout : public ::testing::TestWithParam<BannerRow> {};

TEST_P(BannerLayout, PlacesTheBannerAtItsPosition) {
  AdOverlay o;
  o.kind = AdOverlay::Kind::Banner;
  o.size = GetParam().size;
  o.position = GetParam().position;
  EXPECT_EQ(o.Layout(1280, 720), GetParam().expected);
  EXPECT_EQ(o.CloseButton(1280, 720), OverlayRect{});
}

// Coordinates are for 1280 x 720. Center gives (1280 - 300) / 2 = 490 and (720 - 250) / 2 = 235;
// BottomRight gives 1280 - 468 = 812 and 720 - 60 = 660. The full-width size takes the window's
// 1280.
INSTANTIATE_TEST_SUITE_P(
    Positions, BannerLayout,
    ::testing::Values(
        BannerRow{AdSize::Banner(), AdPosition::Top, {480, 0, 320, 50}},
        BannerRow{AdSize::Leaderboard(), AdPosition::Bottom, {276, 630, 728, 90}},
        BannerRow{AdSize::MediumRectangle(), AdPosition::Center, {490, 235, 300, 250}},
        BannerRow{AdSize::IABBanner(), AdPosition::BottomRight, {812, 660, 468, 60}},
        BannerRow{
            AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
            AdPosition::TopLeft,
            {0, 0, 1280, 50}}));

TEST(AdNetworkOverlay, ClickOnTheCloseButtonClosesTheTopAd) {
  engine::HeadlessRunner runner;
  AdNetworkSettings s;
  s.showDurationSeconds = -1;  // only the player closes it
  auto& network = runner.GetEngine().AddService<AdNetwork>(runner.GetEngine(), s);
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("i", {}, [&](auto a, auto) { ad = a; });
  runner.RunSeconds(1);
  int closes = 0;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
  ad->Show();
  runner.Frames(1);
  ASSERT_EQ(network.Overlays().size(), 1u);
  // A copy, so it stays valid after the close empties the network's list.
  const AdOverlay top = network.Overlays()[0];
  EXPECT_EQ(top.label, "Test Ad - Interstitial");
  EXPECT_EQ(top.Layout(800, 600), (OverlayRect{0, 0, 800, 600}));
  const OverlayRect button = top.CloseButton(800, 600);
  // Click needs the same window size as the layout, because the button's place depends on it.
  EXPECT_FALSE(network.Click(10, 300, 800, 600));  // on the ad, not on its button
  runner.RunSeconds(10);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(network.Click(button.x + 1, button.y + 1, 800, 600));
  runner.Frames(2);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(network.Overlays().empty());
}

}  // namespace
}  // namespace sdk::adnetwork
