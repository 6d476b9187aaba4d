/*
 * Runs the VNative ad units over the Java bridge, once for each back-end under test, and checks
 * both what reaches the overlay and what comes back. A unit's Load creates an overlay, whose
 * settings the tests read with Get and whose later calls they read with Calls, by index. SetFill
 * and SetPaid prepare the answers and User plays a report from the overlay; Deliver then brings
 * the waiting reports to the unit, which raises its events. So a test has to call Deliver before
 * it looks at a result.
 */
#include <gtest/gtest.h>

#include "adkit/admob/google_ads_mediation.h"
#include "adkit/vnative/v_native_ads_app_open.h"
#include "adkit/vnative/v_native_ads_banner.h"
#include "adkit/vnative/v_native_ads_interstitial.h"
#include "adkit/vnative/v_native_ads_rewarded.h"
#include "engine/platform/log.h"
#include "engine/ui/screen.h"
#include "tests/nativeads/bridge_fixture.h"

namespace loopstage_test {
namespace {

using namespace TVKit::Ads;
using namespace TVKit::Ads::VNative;

class VNativeUnitTest : public BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    // The screen height counts in the banner test, where positions are worked out from it.
    runner.GetEngine().AddService<engine::Screen>().SetSize(1080, 1920);
  }
  // Counts raises of a unit event.
  static std::shared_ptr<int> Count(EventSource<>& event) {
    // Shared between the test and the handler, so the counter stays valid whichever of the event
    // and the test ends first.
    auto n = std::make_shared<int>(0);
    event.Add([n] { ++*n; });
    return n;
  }
};

TEST_P(VNativeUnitTest, MultiAdIdsAreJoinedWithUnderscores) {
  VNativeAdsInterstitial ad("A", true, "inter3", "", true);
  // The unit's own id comes first and empty ids are left out, which gives "A_B_C" and not
  // "A_B__C". With nothing but empty ids, as in the second unit, no underscore is added.
  ad.SetMultiAd({"B", "", "C"});
  ad.Load();
  EXPECT_EQ(Get<std::string>(0, "getAdUnitId"), "A_B_C");

  VNativeAdsInterstitial plain("A", true, "inter3", "", true);
  plain.SetMultiAd({"", ""});
  EXPECT_EQ(plain.BuildAdUnitId(), "A");
}

TEST_P(VNativeUnitTest, TieredSlotsWinOverMultiAdAndFillMissingMembers) {
  VNativeAdsInterstitial ad("A", true, "inter2", "", true);
  ad.SetMultiAd({"B"});
  // The second slot names just its first member. The other two are still written, as empty
  // strings, so each slot has the same three keys. The "B" of SetMultiAd does not appear at all.
  ad.SetTieredAds({{"H1", "M1", "A1"}, {"H3"}});
  ad.Load();
  EXPECT_EQ(Get<std::string>(0, "getAdUnitId"),
            R"({"v":2,"slots":[{"high":"H1","medium":"M1","all":"A1"},)"
            R"({"high":"H3","medium":"","all":""}]})");
}

TEST_P(VNativeUnitTest, InterstitialLoadsAFullScreenPausingOverlay) {
  // Made before the unit, because the Init line is logged before Load is called.
  engine::LogCapture log;
  VNativeAdsInterstitial ad("unit", true, "inter2", "", false);
  ad.SetUseOnlyPortrait(true);
  EXPECT_TRUE(log.Contains("[VNativeAdsInterstitial] Init Ads  --  inter2"));
  auto loaded = Count(ad.OnLoadSucceed());
  ad.Load();
  ad.Load();
  EXPECT_EQ(OverlayCount(), 1) << "a running load is not started again";
  EXPECT_EQ(Get<std::string>(0, "getTemplate"), "portrait");
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "inter2");
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), -1);
  EXPECT_EQ(Get<int32_t>(0, "getTimeClose"), 3);
  EXPECT_TRUE(Get<bool>(0, "getSupportMedia"));
  EXPECT_FALSE(Get<bool>(0, "getReloadOnClick"));
  EXPECT_FALSE(ad.IsReady());
  Deliver();
  EXPECT_EQ(*loaded, 1);
  EXPECT_TRUE(ad.IsReady());
  // Loading is refused in two states: while a load runs, as above, and while a loaded overlay is
  // waiting to be shown.
  ad.Load();
  EXPECT_EQ(OverlayCount(), 1) << "a kept overlay is not loaded again";
}

TEST_P(VNativeUnitTest, ALoadFailureIsLoggedAndRaised) {
  engine::LogCapture log;
  SetFill(false);
  VNativeAdsInterstitial ad("unit", true, "inter3", "", true);
  auto failed = Count(ad.OnLoadFailed());
  ad.Load();
  Deliver();
  EXPECT_EQ(*failed, 1);
  // The line joins the error code and the message as "3: No fill.".
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[VNativeAdsInterstitial] Load failed: 3: No fill."),
            1);
  EXPECT_FALSE(ad.IsReady());
  ad.Load();
  // The failed overlay still counts here, so the new load makes two.
  EXPECT_EQ(OverlayCount(), 2) << "after a failure a new load may start";
}

TEST_P(VNativeUnitTest, TwoCloseReportsCallBackOnceAndLogTheVisibleTimeTwice) {
  engine::LogCapture log;
  VNativeAdsInterstitial ad("unit", true, "inter3", "", true);
  auto closed = Count(ad.OnClosed());
  auto shown = Count(ad.OnAdShow());
  ad.Load();
  Deliver();
  std::vector<bool> results;
  ad.Show([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(*shown, 1);
  EXPECT_EQ(runner.GetEngine().GetClock().TimeScale(), 0);
  // The second callback is answered at once and is not kept; the first one waits for the close.
  // That is why false comes before true in the results.
  ad.Show([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false}) << "already showing: false at once";
  // The show has set the time scale to 0, yet the visible time still comes to 2.0 s, so it is
  // measured in real time.
  runner.RunSeconds(2);
  User("close", 0);
  // Both reports are waiting before Deliver runs. The second one adds a log line but no callback
  // and no OnClosed.
  User("close", 0);
  Deliver();
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(*closed, 1);
  int visibleLines = 0;
  // Compares the start of the line up to "2.0", which leaves room for the further digits that
  // frame timing decides.
  for (const auto& text : log.Texts())
    if (text.rfind("[VNativeAdsInterstitial] : Close (visible for 2.0", 0) == 0) ++visibleLines;
  EXPECT_EQ(visibleLines, 2);
  EXPECT_EQ(runner.GetEngine().GetClock().TimeScale(), 1);
  EXPECT_FALSE(ad.IsReady());
  EXPECT_TRUE(Get<bool>(0, "isDestroyed"));
}

TEST_P(VNativeUnitTest, ShowWithoutAnAdAnswersFalse) {
  VNativeAdsInterstitial ad("unit", true, "inter3", "", true);
  std::vector<bool> results;
  ad.Show([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_P(VNativeUnitTest, CloseAfterClickHidesTheOverlay) {
  VNativeAdsInterstitial ad("unit", true, "inter3", "", false);
  ad.SetCloseAdAfterClickAd();
  ad.Load();
  Deliver();
  User("click", 0);
  Deliver();
  // The hide follows from the click alone: the ad was not shown and no close was reported.
  EXPECT_EQ(Calls(0), "load;hide");
}

TEST_P(VNativeUnitTest, PaidReportsCarryTheServedAdUnitId) {
  std::vector<AdMob::AdPaidInfo> paid;
  auto id = AdMob::GoogleAdsMediation::OnPaidInfo().Add(
      [&](const AdMob::AdPaidInfo& info) { paid.push_back(info); });
  // The source text names the unit that really served the ad. That id goes into the record in
  // place of the joined "A_B" the unit asked with.
  SetPaid(true, 3300, "USD", 3,
          R"({"ad_source_name":"Meta","mediation_group_name":"g","ad_unit_id":"served-B"})");
  VNativeAdsInterstitial ad("A", true, "inter3", "", true);
  ad.SetMultiAd({"B"});
  ad.Load();
  Deliver();
  ad.Show(nullptr);
  Deliver();
  // A different value for the refresh, so that a second record would stand out; the list still
  // holds one, with 3300.
  SetPaid(true, 10, "USD", 1, "");
  User("refresh", 0);
  Deliver();
  ad.Destroy();
  // OnPaidInfo is static and the handler refers to the local list, so it must be gone before the
  // test returns.
  AdMob::GoogleAdsMediation::OnPaidInfo().Remove(id);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].AdUnitId, "served-B");
  EXPECT_EQ(paid[0].AdFormat, "native");
  EXPECT_EQ(paid[0].AdValue.Value, 3300);
  EXPECT_EQ(paid[0].Source.Name(), "Meta");
  EXPECT_EQ(paid[0].Source.MediationGroupName(), "g");
}

TEST_P(VNativeUnitTest, PaidReportsWithoutASourceCarryTheConfiguredId) {
  std::vector<AdMob::AdPaidInfo> paid;
  auto id = AdMob::GoogleAdsMediation::OnPaidInfo().Add(
      [&](const AdMob::AdPaidInfo& info) { paid.push_back(info); });
  // The source text is empty, so the record falls back on the id the unit was created with.
  SetPaid(true, 5, "USD", 0, "");
  VNativeAdsRewarded ad("R", 20, true);
  ad.Load();
  Deliver();
  ad.Show(nullptr, nullptr);
  Deliver();
  AdMob::GoogleAdsMediation::OnPaidInfo().Remove(id);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].AdUnitId, "R");
}

TEST_P(VNativeUnitTest, BannerIsPlacedInItsRectangleWithTheDefaultRefresh) {
  // The rectangle is measured from the bottom of the screen and the overlay from the top: 1920 - 0
  // - 150 = 1770.
  VNativeAdsBanner banner("ban", engine::Rect{0, 0, 1080, 150}, 0, true);
  auto loaded = Count(banner.OnLoadSucceed());
  banner.Load();
  // A refresh time of 0 becomes the default of 15, and so does the -5 set further down.
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), 15);
  EXPECT_FLOAT_EQ(Get<float>(0, "getY"), 1770);
  EXPECT_FLOAT_EQ(Get<float>(0, "getHeight"), 150);
  EXPECT_EQ(Get<std::string>(0, "getTemplate"), "banner");
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "none");
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingTop"), 20);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingEnd"), 20);
  Deliver();
  EXPECT_EQ(*loaded, 1);
  EXPECT_TRUE(banner.IsReady());
  banner.SetRefreshTime(-5);
  banner.SetBannerTheme("dark");
  // With no scales set, the banner sends 0.1 and 0.5, then shows itself without a call to Show.
  // Setters used after that go straight to the overlay.
  EXPECT_EQ(Calls(0),
            "load;setQuitButtonScale(0.1);setQuitButtonCoverScale(0.5);show;setRefreshTime(15);"
            "setBannerTheme(dark)");
  EXPECT_EQ(runner.GetEngine().GetClock().TimeScale(), 1) << "a banner does not pause";
}

TEST_P(VNativeUnitTest, CollapseBannerStartsInTheMarkSetBeforeItsLoad) {
  VNativeAdsBanner banner("ban", engine::Rect{0, 0, 1080, 600}, 30, true);
  banner.SetCollapse(true, true).SetQuitButtonScale(0.6f).SetQuitButtonCoverScale(1.5f);
  auto hidden = Count(banner.OnHidden());
  banner.Load();
  // Called before the load has answered. OnHidden is raised at once, and the wish is kept, so the
  // loaded overlay gets "hide" where it would otherwise get "show".
  banner.Hide();
  EXPECT_EQ(*hidden, 1);
  EXPECT_FALSE(banner.IsShowed());
  Deliver();
  EXPECT_EQ(Get<std::string>(0, "getTemplate"), "portrait");
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "native");
  EXPECT_EQ(Calls(0), "load;setQuitButtonScale(0.6);setQuitButtonCoverScale(1.5);hide");
  auto showed = Count(banner.OnShowed());
  banner.Show();
  // Already shown, so there is neither a second event nor a second "show" call.
  banner.Show();
  EXPECT_EQ(*showed, 1);
  EXPECT_EQ(Calls(0), "load;setQuitButtonScale(0.6);setQuitButtonCoverScale(1.5);hide;show");
}

TEST_P(VNativeUnitTest, AppOpenRetriesAfterTwoFourEightThenFifteenSeconds) {
  SetFill(false);
  VNativeAdsAppOpen ad("open", 2);
  ad.Initialize();
  auto& clock = runner.GetEngine().GetClock();
  // Delivers the pending failure, then runs frames until the unit loads again.
  auto nextRetry = [&] {
    // Taken before Deliver, so that the overlay of the next load is noticed as a change in the
    // count.
    const int before = OverlayCount();
    Deliver();
    const double failedAt = clock.RealTimeSinceStartup();
    // The limit of 30 s, twice the longest wait expected, ends the loop if no retry comes.
    while (OverlayCount() == before && clock.RealTimeSinceStartup() - failedAt < 30)
      runner.Frames(1);
    return clock.RealTimeSinceStartup() - failedAt;
  };
  // The waits double from 2 to 8 and then stay at 15. A retry can start only on a frame, hence the
  // tolerance of one and a half frames at 60 per second, 0.025 s.
  for (double expected : {2.0, 4.0, 8.0, 15.0, 15.0}) EXPECT_NEAR(nextRetry(), expected, 1.5 / 60);
  SetFill(true);
  nextRetry();  // the load already running fails; the next one fills
  Deliver();
  EXPECT_TRUE(ad.IsReady());
  SetFill(false);
  // Unlike the interstitial, this unit gives up a ready ad when Load is called, so IsReady is
  // false until the new load answers.
  ad.Load();  // replaces the kept ad
  EXPECT_FALSE(ad.IsReady());
  EXPECT_NEAR(nextRetry(), 2.0, 1.5 / 60) << "a success resets the count";
}

TEST_P(VNativeUnitTest, AppOpenClosesThenDestroys) {
  VNativeAdsAppOpen ad("open", 2);
  ad.Load();
  Deliver();
  auto shown = Count(ad.OnAdShow());
  auto closed = Count(ad.OnClosed());
  ad.Show(nullptr);
  EXPECT_EQ(*shown, 1);
  User("close", 0);
  Deliver();
  EXPECT_EQ(*closed, 1);
  EXPECT_FALSE(ad.IsReady());
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "inter3");
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), 30);
}

TEST_P(VNativeUnitTest, ClosingARewardedAdAlwaysRewards) {
  VNativeAdsRewarded ad("R", 20, true);
  int rewarded = 0, failed = 0;
  // Nothing has been loaded, so the failure callback runs at once and no reward is given.
  ad.Show([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_EQ(failed, 1) << "not ready";
  ad.Load();
  Deliver();
  // The loaded overlay is hidden straight away and waits for Show.
  EXPECT_EQ(Calls(0), "load;hide");
  auto closed = Count(ad.OnClosed());
  ad.Show([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_FALSE(ad.IsReady());
  // A close is the sole report sent and there is no separate reward report, yet the reward
  // callback runs. The failure count stays at 1 from the first Show.
  User("close", 0);
  Deliver();
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(*closed, 1);
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), 20);
}

// The back-end's name serves as the test's suffix, so a failure tells which bridge it came from.
INSTANTIATE_TEST_SUITE_P(Bridges, VNativeUnitTest, ::testing::ValuesIn(BackendsUnderTest()),
                         [](const auto& info) { return info.param; });

TEST(VNativeStart, TheFirstUnitStartsTheBridgeOffTheFrame) {
  // The default back-end's own suite checks its start (the JVM's in jni_tests).
  if (sdk::java::JavaBridge::Backends().front() != LOOPSTAGE_TEST_JAVA_BACKEND)
    GTEST_SKIP() << "the default back-end is " << sdk::java::JavaBridge::Backends().front();
  // Each ctest entry is a fresh process; a run of the whole executable has started it already.
  if (sdk::java::JavaBridge::IsStarted())
    GTEST_SKIP() << "the bridge of this process is already up";
  // The engine alone must not start the bridge; the check after the unit's constructor shows that
  // the unit does. With no back-end chosen, the first one in the list is used.
  engine::HeadlessRunner runner;
  EXPECT_FALSE(sdk::java::JavaBridge::IsStarted());
  VNativeAdsInterstitial ad("unit", true, "inter3", "", true);
  EXPECT_TRUE(sdk::java::JavaBridge::IsStarted());
  ad.Load();
  EXPECT_EQ(sdk::java::JavaBridge::Get().BackendName(), sdk::java::JavaBridge::Backends().front());
}

}  // namespace
}  // namespace loopstage_test
