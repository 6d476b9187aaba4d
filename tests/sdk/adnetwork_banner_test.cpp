/*
 * Drives banner views against the simulated network and checks callbacks and overlays, with no
 * drawing. LoadAd only starts a request; the answer comes through callbacks as frames run, and a
 * filled request puts an overlay in the network's list. Hide and Show take that overlay out and
 * back, while Destroy ends the view's use.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/banner_view.h"

namespace sdk::adnetwork {
namespace {

TEST(AdNetworkBanner, LoadsShowsHidesAndReportsPaid) {
  engine::HeadlessRunner runner;
  AdNetworkSettings s;
  s.paidValueMicros = 900;
  auto& network = runner.GetEngine().AddService<AdNetwork>(runner.GetEngine(), s);
  BannerView view("b", AdSize::Leaderboard(), AdPosition::Bottom);
  int loaded = 0, paid = 0;
  view.OnBannerAdLoaded().Add([&] { ++loaded; });
  view.OnAdPaid().Add([&](AdValue v) { paid += static_cast<int>(v.Value); });
  view.LoadAd({});
  EXPECT_TRUE(network.Overlays().empty());  // nothing to draw before an ad is there
  runner.RunSeconds(1);
  EXPECT_EQ(loaded, 1);
  // The handler adds the values up, so 900 also means the payment was reported once.
  EXPECT_EQ(paid, 900);
  ASSERT_EQ(network.Overlays().size(), 1u);
  EXPECT_EQ(network.Overlays()[0].size, AdSize::Leaderboard());
  EXPECT_EQ(network.Overlays()[0].position, AdPosition::Bottom);
  ASSERT_TRUE(view.GetResponseInfo());
  view.Hide();
  EXPECT_FALSE(view.IsVisible());
  EXPECT_TRUE(network.Overlays().empty());
  view.Show();
  EXPECT_EQ(network.Overlays().size(), 1u);
  view.Destroy();
  EXPECT_TRUE(network.Overlays().empty());
  view.LoadAd({});
  runner.RunSeconds(1);
  EXPECT_EQ(loaded, 1);  // a destroyed view never loads again
}

TEST(AdNetworkBanner, FailsAndRefreshes) {
  engine::HeadlessRunner runner;
  AdNetworkSettings s;
  s.fillRate = 0;
  s.loadFailureMessage = "no banner";
  auto& network = runner.GetEngine().AddService<AdNetwork>(runner.GetEngine(), s);
  BannerView view("b", AdSize::Banner(), AdPosition::Top);
  std::string failure;
  int loaded = 0;
  view.OnBannerAdLoadFailed().Add([&](LoadAdError e) { failure = e.GetMessage(); });
  view.OnBannerAdLoaded().Add([&] { ++loaded; });
  view.LoadAd({});
  runner.RunSeconds(1);
  EXPECT_EQ(failure, "no banner");
  // Settings can change while the network runs: the same view that just failed gets an ad on its
  // next load.
  network.Settings().fillRate = 1;
  network.Settings().bannerRefreshSeconds = 10;
  view.LoadAd({});
  runner.RunSeconds(1);
  EXPECT_EQ(loaded, 1);
  // Ends 21 s after the second LoadAd, so 10 s intervals fit twice and the count goes from 1 to 3.
  runner.RunSeconds(20);
  EXPECT_EQ(loaded, 3);  // refreshed at 10 s and 20 s
}

}  // namespace
}  // namespace sdk::adnetwork
