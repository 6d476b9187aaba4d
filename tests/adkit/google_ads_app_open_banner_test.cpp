/*
 * Runs the app-open and banner adapters against a simulated ad network, where Run moves time
 * forward so that loads, shows and retries can finish. The usual path is Load, Run until the
 * network has answered, Show, then Run again; the tests compare the events raised with the
 * network's own counts of requests, shows and overlays. The app-open unit fetches its next ad by
 * itself after a close, while the banner stays loaded until Destroy.
 */
#include <gtest/gtest.h>

#include <functional>

#include "adkit/admob/google_ads_app_open.h"
#include "adkit/admob/google_ads_banner.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads::AdMob {
namespace {

using testing::AdNetworkFixture;

// The unit raises neither load event, so a caller finds out about a loaded ad by asking IsReady.
TEST(GoogleAdsAppOpen, LoadsWithoutLoadEventsAndReloadsAfterClose) {
  AdNetworkFixture f;
  GoogleAdsAppOpen unit("open-1", 5);
  int loadEvents = 0, shows = 0, closes = 0;
  (void)unit.OnLoadSucceed().Add([&] { ++loadEvents; });
  (void)unit.OnLoadFailed().Add([&] { ++loadEvents; });
  (void)unit.OnAdShow().Add([&] { ++shows; });
  (void)unit.OnClosed().Add([&] { ++closes; });
  unit.Load();
  f.Run(1);
  EXPECT_TRUE(unit.IsReady());
  EXPECT_EQ(loadEvents, 0);
  EXPECT_TRUE(f.log.Contains("[GoogleAdsAppOpen] Load succeeded."));
  bool called = false;
  unit.Show([&] { called = true; });
  EXPECT_EQ(shows, 1);
  f.Run(4);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(called);                    // completion is OnClosed only
  EXPECT_EQ(f.network.LoadRequests(), 2);  // loads again by itself
  ASSERT_EQ(f.paid.size(), 1u);
  EXPECT_EQ(f.paid[0].AdFormat, "splash");
  // The reload was requested when the show closed; this second gives it time to arrive.
  f.Run(1);
  EXPECT_TRUE(unit.IsReady());
}

// An app-open unit over the network, counting its closes, loaded once.
struct LoadedAppOpen {
  // Declared before the unit, so that the network exists when the unit is built and is still there
  // when the unit is destroyed. The tests also bind the members by position as f, unit, closes, so
  // a new order would break them.
  AdNetworkFixture f;
  GoogleAdsAppOpen unit{"open-1", 5};
  int closes = 0;
  explicit LoadedAppOpen(sdk::adnetwork::AdNetworkSettings s) : f(std::move(s)) {
    (void)unit.OnClosed().Add([this] { ++closes; });
    unit.Load();
    f.Run(1);
  }
};

TEST(GoogleAdsAppOpen, LoadDuringAShowKeepsTheAdOnScreenClosable) {
  sdk::adnetwork::AdNetworkSettings s;
  // With -1 the ad stays up until the test closes it, which leaves time to call Load in the middle
  // of the show.
  s.showDurationSeconds = -1;
  LoadedAppOpen loaded(s);
  // Bound by reference, because the handler counts in loaded.closes and a copy would miss the
  // later closes.
  auto& [f, unit, closes] = loaded;
  unit.Show(nullptr);
  f.Run(1);
  // Ignored while the show runs: the request count stays at 1, and the close below still reaches
  // the unit.
  unit.Load();
  f.Run(1);
  EXPECT_EQ(f.network.LoadRequests(), 1);
  ASSERT_TRUE(f.network.CloseTopFullScreenAd());
  f.Run(1);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(f.network.Overlays().empty());
  EXPECT_EQ(f.network.LoadRequests(), 2);  // the reload after the close
}

TEST(GoogleAdsAppOpen, FailedLoadRetriesAfterTheInterval) {
  sdk::adnetwork::AdNetworkSettings s;
  s.fillRate = 0;
  s.loadLatencySeconds = 0.5;
  AdNetworkFixture f(s);
  GoogleAdsAppOpen unit("open-1", 5);
  unit.Load();
  f.Run(1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error, "[GoogleAdsAppOpen] Load failed: No fill."), 1);
  // This makes 5.4 s in all, just short of the retry due at about 5.53 s; the next 0.2 s reaches
  // 5.6 s and passes it.
  f.Run(4.4);  // 5 s after the failure at about 0.53 s
  EXPECT_EQ(f.network.LoadRequests(), 1);
  f.Run(0.2);
  EXPECT_EQ(f.network.LoadRequests(), 2);
}

struct MisbehaviourRow {
  // Becomes the last part of the test's name, where googletest accepts letters, digits and
  // underscores.
  const char* name;
  std::function<void(sdk::adnetwork::AdNetworkSettings&)> edit;
};

class GoogleAdsAppOpenMisbehaving : public ::testing::TestWithParam<MisbehaviourRow> {};

// However the SDK reports the end of a show (twice, or a close and then a failure), the
// adapter raises OnClosed once for it, also across the next show.
TEST_P(GoogleAdsAppOpenMisbehaving, ClosesOncePerShow) {
  sdk::adnetwork::AdNetworkSettings s;
  GetParam().edit(s);
  LoadedAppOpen loaded(s);
  auto& [f, unit, closes] = loaded;
  // The second round matters: a guard that is not reset would lose the second close, and a late
  // report from the first show could be counted for the second. The running total rules out both.
  for (int show = 1; show <= 2; ++show) {
    ASSERT_TRUE(unit.IsReady()) << show;
    unit.Show(nullptr);
    EXPECT_FALSE(unit.IsReady()) << "not while its show runs";
    // Long enough for the show, its end reports and the reload, on which the IsReady check of the
    // next round relies.
    f.Run(5);
    EXPECT_EQ(closes, show);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoogleAdsAppOpenMisbehaving,
    ::testing::Values(MisbehaviourRow{"duplicate_closes",
                                      [](sdk::adnetwork::AdNetworkSettings& s) {
                                        s.duplicateCloseEvents = true;
                                      }},
                      MisbehaviourRow{
                          "failure_after_close",
                          [](sdk::adnetwork::AdNetworkSettings& s) { s.failureAfterClose = true; }},
                      MisbehaviourRow{"both",
                                      [](sdk::adnetwork::AdNetworkSettings& s) {
                                        s.duplicateCloseEvents = true;
                                        s.failureAfterClose = true;
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoogleAdsAppOpen, ExpiredAdIsNeitherReadyNorShown) {
  sdk::adnetwork::AdNetworkSettings s;
  s.loadLatencySeconds = 60;
  AdNetworkFixture f(s);
  GoogleAdsAppOpen unit("open-1", 5);
  unit.Load();
  f.Run(61);
  ASSERT_TRUE(unit.IsReady());
  // Four hours of real time in coarse steps.
  engine::HeadlessRunner& r = f.runner;
  // 240 steps of 60 s are 14,400 s, after which the loaded ad counts as expired.
  for (int i = 0; i < 4 * 60; ++i) r.RunSeconds(60);
  int shows = 0;
  (void)unit.OnAdShow().Add([&] { ++shows; });
  EXPECT_FALSE(unit.IsReady());
  unit.Show(nullptr);
  EXPECT_EQ(shows, 0);
  // The unit refuses by itself, so the network is not asked to show anything.
  EXPECT_EQ(f.network.Shows(), 0);
}

TEST(GoogleAdsBanner, ShowsHidesAndStaysLoadedUntilDestroyed) {
  AdNetworkFixture f;
  GoogleAdsBanner unit("banner-1", sdk::adnetwork::AdSize::Banner(),
                       sdk::adnetwork::AdPosition::Top, false);
  std::vector<std::string> events;
  (void)unit.OnShowed().Add([&] { events.push_back("showed"); });
  (void)unit.OnHidden().Add([&] { events.push_back("hidden"); });
  (void)unit.OnLoadSucceed().Add([&] { events.push_back("loaded"); });
  unit.Load();
  f.Run(1);
  EXPECT_TRUE(unit.IsReady());
  EXPECT_FALSE(unit.IsShowed());
  EXPECT_TRUE(f.network.Overlays().empty());  // built hidden
  unit.Hide();                                // not shown: nothing
  unit.Show();
  unit.Show();  // already shown: nothing
  ASSERT_EQ(f.network.Overlays().size(), 1u);
  unit.Hide();
  // The early Hide and the second Show leave no trace, so the four calls give one "showed" and one
  // "hidden".
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "showed", "hidden"}));
  ASSERT_EQ(f.paid.size(), 1u);
  EXPECT_EQ(f.paid[0].AdFormat, "banner");
  EXPECT_TRUE(f.paid[0].ResponseInfo);

  unit.Destroy();
  EXPECT_FALSE(unit.IsReady());
  unit.Load();  // the view is gone
  f.Run(1);
  EXPECT_EQ(f.network.LoadRequests(), 1);
}

TEST(GoogleAdsBanner, LoadErrorIsLoggedAlone) {
  sdk::adnetwork::AdNetworkSettings s;
  s.fillRate = 0;
  s.loadFailureMessage = "Banner: no fill";
  AdNetworkFixture f(s);
  GoogleAdsBanner unit("banner-1", sdk::adnetwork::AdSize::Banner(),
                       sdk::adnetwork::AdPosition::Top, true);
  int failed = 0;
  (void)unit.OnLoadFailed().Add([&] { ++failed; });
  unit.Load();
  f.Run(1);
  EXPECT_EQ(failed, 1);
  // The network's message is logged as it is, without a prefix like the "[GoogleAdsAppOpen] Load
  // failed:" of the app-open unit.
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error, "Banner: no fill"), 1);
  EXPECT_FALSE(unit.IsReady());
}

}  // namespace
}  // namespace TVKit::Ads::AdMob
