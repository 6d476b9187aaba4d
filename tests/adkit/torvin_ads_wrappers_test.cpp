/*
 * Checks the wrappers that add retries, logging and show events around an inner ad unit. A fake
 * inner unit notes the time of each load and either fails it at once or is told by the test what
 * to raise, while a headless runner moves the clock. Most checks compare the gaps between loads
 * with the expected back-off. Two reload policies appear: the plain one counts down whatever the
 * network state, with a ceiling of 15 seconds, and the native one goes up to 60 and waits while
 * offline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "adkit/torvin/torvin_ads_banner.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "adkit/torvin/torvin_ads_rewarded.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "tests/adkit/fake_units.h"

namespace TVKit::Ads::Torvin {
namespace {

using testing::FakeBanner;
using testing::FakeInterstitial;
using testing::FakeRewarded;
using testing::Gaps;
using Seconds = std::vector<double>;

// The log capture is the first member, so it is built before the engine and destroyed after it.
// The runner must stand before network, whose initializer reads from it.
struct World {
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  engine::Network& network = runner.GetEngine().AddService<engine::Network>();
  World() {
    engine::Log::SetConsoleEnabled(false);
    runner.Frames(1);
  }
  void Offline() { network.SetReachability(engine::NetworkReachability::NotReachable); }
  void Online() {
    network.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  }
};

// The delay is the base times two to the power of the attempt, cut at the ceiling: 1 * 2^3 = 8,
// while 1 * 2^4 = 16 becomes 15. In the last case 0.001 * 2^10 = 1.024, far below the ceiling, so
// it is the exponent that is capped.
TEST(ReloadDelay, DoublesUpToTheCeiling) {
  EXPECT_FLOAT_EQ(ReloadTasks::Delay(1, 0, 15), 1);
  EXPECT_FLOAT_EQ(ReloadTasks::Delay(1, 3, 15), 8);
  EXPECT_FLOAT_EQ(ReloadTasks::Delay(1, 4, 15), 15);
  EXPECT_FLOAT_EQ(ReloadTasks::Delay(0.001f, 30, 1000), 1.024f);  // exponent stops at 10
}

TEST(TorvinAdsInterstitial, NetworkUnitBacksOffOneTwoFourEightFifteen) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  int failures = 0;
  (void)unit.OnLoadFailed().Add([&] { ++failures; });
  unit.Load();
  // Loads fall at 0, 1, 3, 7, 15 and 30 seconds. That makes five gaps but six failures, and the
  // extra half second gives the last retry room to run.
  w.runner.RunSeconds(1 + 2 + 4 + 8 + 15 + 0.5);
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2, 4, 8, 15}));
  EXPECT_EQ(failures, 6);
  EXPECT_EQ(w.log.Count("TorvinAdsInterstititial.Load()"), 1);  // retries do not log
}

TEST(TorvinAdsInterstitial, NativePolicyOnlineBacksOffToSixty) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.UseNativeReloadPolicy();
  unit.Load();
  // The steps double past 15 here: 16, 32, then 64 cut to 60, and they stay at 60.
  w.runner.RunSeconds(1 + 2 + 4 + 8 + 16 + 32 + 60 + 60 + 0.5);
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2, 4, 8, 16, 32, 60, 60}));
}

TEST(TorvinAdsInterstitial, SuccessResetsTheBackOff) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.Load();
  w.runner.RunSeconds(3.5);  // failures at 0, 1, 3
  // Raised on the inner unit directly, since the wrapper learns of results only through the inner
  // unit's events.
  inner->loadSucceed.Invoke();
  inner->loadFailed.Invoke();  // the next failure starts again at 1 s
  w.runner.RunSeconds(1.1);
  // The last load comes at 4.5 seconds and the one before it at 3, hence the gap of 1.5. Without
  // the reset the wait after this failure would be longer than 1 second.
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2, 1.5}));  // 1 s after the failure at 3.5 s
}

TEST(TorvinAdsInterstitial, OfflineNativeWaitsForTheNetworkPollingEveryFiveSeconds) {
  World w;
  w.Offline();
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.UseNativeReloadPolicy();
  unit.Load();  // fails at once, offline: one poll starts
  EXPECT_TRUE(unit.IsWaitingForNetwork());
  const double t0 = inner->loadTimes[0];
  inner->loadFailed.Invoke();  // a second failure during the wait adds no second poll
  w.runner.RunSeconds(12);
  EXPECT_EQ(inner->loadTimes.size(), 1u);  // no timed retries while offline
  w.Online();                              // at about 12 s: the poll at 15 s sees it
  // Set before the poll fires, so that the load it starts does not fail and begin a new retry.
  inner->failLoads = false;
  w.runner.RunSeconds(10);
  ASSERT_EQ(inner->loadTimes.size(), 2u);
  // Polls fall at 5, 10 and 15 seconds after the failure. The network is back at about 12, so the
  // one at 15 loads, give or take one frame of 1/60 second.
  EXPECT_NEAR(inner->loadTimes[1] - t0, 15.0, 1.0 / 60 + 1e-9);
  EXPECT_FALSE(unit.IsWaitingForNetwork());

  // A failure once online again backs off from where the counter stood (it did not grow).
  inner->failLoads = true;
  inner->loadFailed.Invoke();
  w.runner.RunSeconds(1.05);
  // A third load within 1.05 seconds means the wait was the first step of 1 second, so the
  // failures while offline did not lengthen it.
  EXPECT_EQ(inner->loadTimes.size(), 3u);
}

TEST(TorvinAdsInterstitial, OfflineNetworkUnitKeepsCountingDown) {
  World w;
  w.Offline();
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.Load();
  w.runner.RunSeconds(3.5);
  // Without the native policy the reachability is not consulted: loads still come at 0, 1 and 3
  // seconds.
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2}));
}

TEST(TorvinAdsInterstitial, CancelMarkSkipsOneRetry) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  inner->failLoads = false;
  TorvinAdsInterstitial unit(inner, 1.0f);
  int failures = 0;
  (void)unit.OnLoadFailed().Add([&] { ++failures; });
  unit.CancelReloadOnFail();
  inner->loadFailed.Invoke();
  w.runner.RunSeconds(5);
  // The mark stops only the retry. Subscribers still hear of the failure.
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(inner->loadTimes.empty());  // no retry
  inner->loadFailed.Invoke();             // the following failure retries again
  w.runner.RunSeconds(1.1);
  // The retry comes within 1.1 seconds, so the skipped failure did not move the back-off on to its
  // 2 second step.
  EXPECT_EQ(inner->loadTimes.size(), 1u);

  // A wrapper Load clears the mark.
  unit.CancelReloadOnFail();
  unit.Load();
  inner->loadFailed.Invoke();
  w.runner.RunSeconds(5);
  // One retry from before, the Load just made, and its retry, which would be missing if the mark
  // had outlived Load.
  EXPECT_EQ(inner->loadTimes.size(), 3u);
}

TEST(TorvinAdsInterstitial, NoRetryWithoutReloadOnFail) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.SetReloadOnFail(false);
  unit.Load();
  // Long enough for several back-off steps (1, 3, 7 and 15 seconds), so a stray retry would show
  // up.
  w.runner.RunSeconds(20);
  EXPECT_EQ(inner->loadTimes.size(), 1u);
}

TEST(TorvinAdsInterstitial, ShowRaisesItsOwnShowAndReloadsRightAfterTheCallback) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  inner->failLoads = false;
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.SetReloadAfterShow(true);
  std::vector<std::string> order;
  (void)unit.OnAdShow().Add([&] { order.push_back("show"); });
  (void)unit.OnClosed().Add(
      [&] { order.push_back("closed loads=" + std::to_string(inner->loadTimes.size())); });
  unit.Show([&](bool ok) { order.push_back(ok ? "true" : "false"); });
  EXPECT_EQ(order, (std::vector<std::string>{"show"}));
  EXPECT_EQ(inner->shows, 0);  // the inner show is posted to the main thread
  w.runner.Frames(1);
  ASSERT_EQ(inner->shows, 1);
  inner->Finish(true);
  // The caller gets its answer first, then the wrapper reloads, and only then do the close
  // subscribers run, so they already see one load.
  EXPECT_EQ(order, (std::vector<std::string>{"show", "true", "closed loads=1"}));
  EXPECT_EQ(w.log.Count("TorvinAdsInterstitial : Close"), 1);
  EXPECT_EQ(w.log.Count("TorvinAdsInterstitial.Show()"), 1);
}

TEST(TorvinAdsInterstitial, ForwardsSettersAndReadiness) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  TorvinAdsInterstitial unit(inner, 1.0f);
  unit.SetRefreshTime(-1);
  unit.SetQuitButtonScale(0.38f);
  unit.SetQuitButtonCoverScale(1.8f);
  // No Load or frame comes before these checks: the setters pass straight through to the inner
  // unit.
  EXPECT_EQ(inner->refresh, -1);
  EXPECT_FLOAT_EQ(inner->quitScale, 0.38f);
  EXPECT_FLOAT_EQ(inner->coverScale, 1.8f);
  EXPECT_FALSE(unit.IsReady());
  inner->ready = true;
  EXPECT_TRUE(unit.IsReady());
  unit.Destroy();
  EXPECT_EQ(inner->destroys, 1);
}

TEST(TorvinAdsInterstitial, RetryDiesWithTheWrapper) {
  World w;
  auto inner = std::make_shared<FakeInterstitial>();
  {
    TorvinAdsInterstitial unit(inner, 1.0f);
    // This load fails and leaves a retry due in 1 second, which is still pending when the wrapper
    // is destroyed. The inner unit lives on through the test's own pointer, so a late retry would
    // be counted.
    unit.Load();
  }
  w.runner.RunSeconds(3);
  EXPECT_EQ(inner->loadTimes.size(), 1u);
  EXPECT_EQ(inner->loadFailed.Count(), 1u);  // only the empty handler is left
}

TEST(TorvinAdsRewarded, BacksOffToFifteenAndReloadsAfterAFailedShow) {
  World w;
  auto inner = std::make_shared<FakeRewarded>();
  TorvinAdsRewarded unit(inner, 1.0f);
  unit.Load();
  w.runner.RunSeconds(1 + 2 + 4 + 8 + 15 + 15 + 0.5);
  // After 8 the doubled delay would be 16, so it is cut to 15 and stays there for each later
  // retry.
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2, 4, 8, 15, 15}));

  auto second = std::make_shared<FakeRewarded>();
  second->failLoads = false;
  TorvinAdsRewarded other(second, 1.0f);
  int shows = 0, rewarded = 0, failed = 0;
  (void)other.OnAdShow().Add([&] { ++shows; });
  other.Show([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_EQ(shows, 1);
  w.runner.Frames(1);
  // The test calls both answers of one show by hand, to check the reload rule of each path on its
  // own.
  second->lastRewarded();  // no reload after a rewarded show by default
  EXPECT_EQ(second->loadTimes.size(), 0u);
  second->lastFailed();  // always a reload after a failure
  // The reload happens inside the failure callback, with no frame in between.
  EXPECT_EQ(second->loadTimes.size(), 1u);
  other.SetReloadAfterShow();
  // Null callbacks are allowed: the inner unit still receives one it can call, and the wrapper
  // still reloads. The rewarded count stays at 1 because this show had nobody to tell.
  other.Show(nullptr, nullptr);
  w.runner.Frames(1);
  second->lastRewarded();
  EXPECT_EQ(second->loadTimes.size(), 2u);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(failed, 1);
}

TEST(TorvinAdsRewarded, CancelMarkAndReloadOnFail) {
  World w;
  auto inner = std::make_shared<FakeRewarded>();
  inner->failLoads = false;
  TorvinAdsRewarded unit(inner, 1.0f);
  unit.CancelReloadOnFail();
  inner->loadFailed.Invoke();
  // Three seconds covers the first 1 second step, so a retry that was not cancelled would have run
  // by now.
  w.runner.RunSeconds(3);
  EXPECT_TRUE(inner->loadTimes.empty());
  // Unlike the mark, which the test sets for a single failure, this turns the retries off as a
  // setting.
  unit.SetReloadOnFail(false);
  inner->loadFailed.Invoke();
  w.runner.RunSeconds(3);
  EXPECT_TRUE(inner->loadTimes.empty());
}

TEST(TorvinAdsBanner, AlwaysRetriesWithTheBackOff) {
  World w;
  auto inner = std::make_shared<FakeBanner>();
  TorvinAdsBanner unit(inner, 1.0f);
  unit.Load();
  w.runner.RunSeconds(1 + 2 + 4 + 8 + 15 + 0.5);
  // No reload option is set on the banner: retrying after a failed load is its plain behaviour,
  // with the same ceiling of 15 seconds.
  EXPECT_EQ(Gaps(inner->loadTimes), (Seconds{1, 2, 4, 8, 15}));
}

// The mark tells a hide made for another ad from one made by the game. It survives Hide, is
// cleared by Show and Destroy, and silences OnHidden while it is set.
TEST(TorvinAdsBanner, HiddenForAFullScreenAdRaisesNoHidden) {
  World w;
  auto inner = std::make_shared<FakeBanner>();
  TorvinAdsBanner unit(inner, 1.0f);
  int shown = 0, hidden = 0;
  (void)unit.OnShowed().Add([&] { ++shown; });
  (void)unit.OnHidden().Add([&] { ++hidden; });
  unit.Show();
  unit.HideByOtherAd(true);  // as the manager does before a full-screen ad
  unit.Hide();
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(unit.HideByOtherAd());
  unit.Show();  // showing clears the mark
  EXPECT_FALSE(unit.HideByOtherAd());
  unit.Hide();  // hidden by the game
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(shown, 2);

  unit.ClearOnHiddenEvent();
  unit.Show();
  unit.Hide();
  // Both the hide under the mark and the one after the subscribers were cleared are missing, so
  // only the game's own hide is counted.
  EXPECT_EQ(hidden, 1);  // the subscriber is gone
  unit.HideByOtherAd(true);
  unit.Destroy();
  EXPECT_FALSE(unit.HideByOtherAd());
  // The theme is still passed on to the inner banner after Destroy.
  unit.SetBannerTheme("horror");
  EXPECT_EQ(inner->theme, "horror");
}

}  // namespace
}  // namespace TVKit::Ads::Torvin
