/*
 * Follows the interstitial unit through load, show and release against a simulated ad network. One
 * show must give its caller one answer and raise one OnClosed, whatever close and failure reports
 * the network sends. The ad is released after the show, and unlike the app-open unit this one
 * waits for the next Load call. Network behaviour is set through AdNetworkSettings, and its
 * answers arrive during Run.
 */
#include <gtest/gtest.h>

#include "adkit/admob/google_ads_interstitial.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads::AdMob {
namespace {

using testing::AdNetworkFixture;

// Hook stores `this` in the listeners, so the object must stay where it is while the unit can
// raise events.
struct Counts {
  int show = 0, failed = 0, succeed = 0, closed = 0;
  void Hook(IAdsInterstitial& unit) {
    (void)unit.OnAdShow().Add([this] { ++show; });
    (void)unit.OnLoadFailed().Add([this] { ++failed; });
    (void)unit.OnLoadSucceed().Add([this] { ++succeed; });
    (void)unit.OnClosed().Add([this] { ++closed; });
  }
};

TEST(GoogleAdsInterstitial, LoadsShowsOnceAndReleases) {
  AdNetworkFixture f;
  GoogleAdsInterstitial unit("inter-1");
  Counts c;
  c.Hook(unit);
  EXPECT_FALSE(unit.IsReady());
  unit.Load();
  unit.Load();  // a load is out: nothing
  f.Run(1);
  EXPECT_EQ(f.network.LoadRequests(), 1);
  EXPECT_EQ(c.succeed, 1);
  ASSERT_TRUE(unit.IsReady());
  unit.Load();  // holds a showable ad: nothing, no event
  f.Run(1);
  EXPECT_EQ(f.network.LoadRequests(), 1);
  EXPECT_EQ(c.succeed, 1);

  std::vector<bool> results;
  // The unit stops being ready as soon as the show starts, not when it ends.
  unit.Show([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(c.show, 1);
  EXPECT_FALSE(unit.IsReady());
  unit.Show([&](bool ok) { results.push_back(ok); });  // while showing: false at once
  // The second caller is answered at once, while the first one waits for the close. That gives the
  // order false, true.
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(c.show, 1);
  f.Run(4);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(c.closed, 1);
  EXPECT_FALSE(unit.IsReady());  // released after the show
  unit.Load();
  f.Run(1);
  // The total is 2 only because of this explicit call; the close alone did not start a load.
  EXPECT_EQ(f.network.LoadRequests(), 2);
  EXPECT_TRUE(unit.IsReady());
}

TEST(GoogleAdsInterstitial, NotReadyAnswersFalseWithoutEvents) {
  AdNetworkFixture f;
  GoogleAdsInterstitial unit("inter-1");
  Counts c;
  c.Hook(unit);
  // Starts as true so that the false below can come only from the callback.
  bool answer = true;
  unit.Show([&](bool ok) { answer = ok; });
  EXPECT_FALSE(answer);
  EXPECT_EQ(c.show, 0);
  EXPECT_EQ(c.closed, 0);
}

TEST(GoogleAdsInterstitial, LoadFailureIsLoggedAndRaised) {
  sdk::adnetwork::AdNetworkSettings s;
  s.fillRate = 0;
  s.loadFailureMessage = "No fill.";
  AdNetworkFixture f(s);
  GoogleAdsInterstitial unit("inter-1");
  Counts c;
  c.Hook(unit);
  unit.Load();
  f.Run(1);
  EXPECT_EQ(c.failed, 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error, "[GoogleAdsInterstitial] Load failed: No fill."),
            1);
  // A failure clears the "load is out" state, so this request reaches the network at once, without
  // a run in between.
  unit.Load();  // the load is no longer out
  EXPECT_EQ(f.network.LoadRequests(), 2);
}

// A unit loaded and its show started; the show's answers go to `results`.
struct ShownUnit {
  GoogleAdsInterstitial unit{"inter-1"};
  Counts c;
  std::vector<bool> results;
  // Runs a second so that the load is finished; a show before that would answer false at once. The
  // callback holds `this`, so the object must not be moved.
  explicit ShownUnit(AdNetworkFixture& f) {
    c.Hook(unit);
    unit.Load();
    f.Run(1);
    unit.Show([this](bool ok) { results.push_back(ok); });
  }
};

TEST(GoogleAdsInterstitial, CloseAndFailureOfOneShowGiveOneCallbackAndOneClosed) {
  sdk::adnetwork::AdNetworkSettings s;
  // The network now reports the close twice and a failure after it. The first report settles the
  // show as true, and the later ones must not reach the caller, though the failure is still
  // logged.
  s.failureAfterClose = true;
  s.duplicateCloseEvents = true;
  AdNetworkFixture f(s);
  ShownUnit shown(f);
  f.Run(5);
  EXPECT_EQ(shown.results, (std::vector<bool>{true}));
  EXPECT_EQ(shown.c.closed, 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error,
                        "[GoogleAdsInterstitial] Show failed: The ad failed to show."),
            1);
}

TEST(GoogleAdsInterstitial, LoadDuringAShowKeepsTheAdOnScreenClosable) {
  // A retry of an earlier failed load can come while the ad waits for the player's close.
  sdk::adnetwork::AdNetworkSettings s;
  s.showDurationSeconds = -1;
  AdNetworkFixture f(s);
  ShownUnit shown(f);
  f.Run(1);
  // Ignored because the ad on screen is still held; replacing it would cut the close off from the
  // waiting callback.
  shown.unit.Load();
  f.Run(1);
  EXPECT_EQ(f.network.LoadRequests(), 1);
  ASSERT_TRUE(f.network.CloseTopFullScreenAd());
  f.Run(1);
  EXPECT_EQ(shown.results, (std::vector<bool>{true}));
  EXPECT_EQ(shown.c.closed, 1);
  EXPECT_TRUE(f.network.Overlays().empty());
  // After the close the unit is free again, and a new load works as usual.
  shown.unit.Load();
  f.Run(1);
  EXPECT_TRUE(shown.unit.IsReady());
}

TEST(GoogleAdsInterstitial, ShowFailureAnswersFalseThenClosed) {
  sdk::adnetwork::AdNetworkSettings s;
  s.showFails = true;
  s.showFailureMessage = "gone";
  AdNetworkFixture f(s);
  GoogleAdsInterstitial unit("inter-1");
  Counts c;
  c.Hook(unit);
  std::vector<std::string> order;
  (void)unit.OnClosed().Add([&] { order.push_back("closed"); });
  unit.Load();
  f.Run(1);
  unit.Show([&](bool ok) { order.push_back(ok ? "true" : "false"); });
  f.Run(1);
  // A show that fails also raises OnClosed, so code that resumes the game there works in both
  // cases. The callback comes first.
  EXPECT_EQ(order, (std::vector<std::string>{"false", "closed"}));
  EXPECT_TRUE(f.log.Contains("[GoogleAdsInterstitial] Show failed: gone"));
}

TEST(GoogleAdsInterstitial, PaidWhileHeldCarriesResponseInfoAfterReleaseNone) {
  sdk::adnetwork::AdNetworkSettings s;
  // The report comes 0.2 s into a show of 1 s, while the unit still holds the ad and can supply
  // its response info.
  s.paidDelaySeconds = 0.2;
  s.showDurationSeconds = 1.0;
  s.paidValueMicros = 777;
  AdNetworkFixture f(s);
  GoogleAdsInterstitial unit("inter-1");
  unit.Load();
  f.Run(1);
  unit.Show(nullptr);
  f.Run(2);
  ASSERT_EQ(f.paid.size(), 1u);
  EXPECT_EQ(f.paid[0].AdValue.Value, 777);
  EXPECT_EQ(f.paid[0].AdUnitId, "inter-1");
  EXPECT_EQ(f.paid[0].AdFormat, "interstitial");
  ASSERT_TRUE(f.paid[0].ResponseInfo);
  EXPECT_EQ(f.paid[0].Source.Name(), "AdMob Network");
  EXPECT_EQ(f.paid[0].Source.MediationGroupName(), "Default");

  // The paid report comes after the close, when the ad is already released.
  f.Settings().paidDelaySeconds = 2.0;
  unit.Load();
  f.Run(1);
  unit.Show(nullptr);
  f.Run(3);
  ASSERT_EQ(f.paid.size(), 2u);
  EXPECT_FALSE(f.paid[1].ResponseInfo);
  EXPECT_FALSE(f.paid[1].Source.Name());
  EXPECT_FALSE(f.paid[1].Source.Id());
  EXPECT_FALSE(f.paid[1].Source.MediationAbTestVariant());
}

TEST(GoogleAdsInterstitial, AnswersArriveAfterTheUnitIsGoneAreDropped) {
  AdNetworkFixture f;
  {
    // The unit dies while its load is out. The request was already counted, so the 1 below is
    // expected, and the empty log shows that the late answer was not handled.
    GoogleAdsInterstitial unit("inter-1");
    unit.Load();
  }
  f.Run(1);  // the load completion finds no unit and does nothing
  EXPECT_EQ(f.network.LoadRequests(), 1);
  EXPECT_FALSE(f.log.Contains("GoogleAdsInterstitial"));
}

}  // namespace
}  // namespace TVKit::Ads::AdMob
