/*
 * Drives the ads manager through its public calls over scripted units and a stepped clock, and
 * checks who is answered, with what value and when. A full-screen request takes the busy flag,
 * waits in the gate with the game frozen, shows, and is answered at the unit's close. That close
 * also brings hidden banners back and releases the next waiting request, so the order of calls
 * around Finish matters in nearly every test. ShowAdUntilLoaded takes another path: it leaves the
 * manager free until its unit has loaded. Tests set a unit's load behaviour before the request
 * that starts the load.
 */
#include <gtest/gtest.h>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

// The key name is part of the text, so a test that counts this line has to queue OPEN_AD_NATIVE;
// another key would leave the count at 0.
constexpr const char* kQueued =
    "[GameAds] Ad khác đang loading/show, queue lại request: OPEN_AD_NATIVE";
constexpr const char* kDuplicate =
    "[GameAds] Đã có request OPEN_AD_NATIVE trong queue, bỏ qua request trùng.";

// Three full-screen keys and one banner, so one ad can show while two others wait. REWARD_ITEM has
// to stay out of this list: the unknown_key row below relies on no unit being found for it.
ManagerOptions NativeSetup() {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::INTER_FORCE_NATIVE), Config(AD_TYPE::INTER_OPEN_NATIVE),
               Config(AD_TYPE::OPEN_AD_NATIVE), Config(AD_TYPE::BANNER_NATIVE)};
  return o;
}

// Shows `type` (loaded beforehand) and runs until it is on screen.
void ShowLoaded(ManagerFixture& f, AD_TYPE type, Answers& answers) {
  // Loading first leaves only the gate's delay and the posted frames before the show, well inside
  // the 5 seconds. On return the manager is busy and the unit stays up until the test calls
  // Finish.
  f.LoadNow(type);
  f.manager->ShowAd(type, answers.Callback());
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[type]->showing; }, 5));
}

// The third ad is only there to keep the manager busy. The first request of OPEN_AD_NATIVE then
// takes the one place its key can have in the queue, and the second finds it taken.
TEST(AdsManagerQueue, SecondRequestOfAWaitingKeyIsDroppedAndNeverAnswered) {
  ManagerFixture f(NativeSetup());
  Answers third, first, second;
  ShowLoaded(f, AD_TYPE::INTER_FORCE_NATIVE, third);
  EXPECT_TRUE(f.manager->IsAdBusy());

  f.manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE, first.Callback());
  f.manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE, second.Callback());
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, kQueued), 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, kDuplicate), 1);
  EXPECT_EQ(f.manager->PendingRequestTypes(), std::vector<AD_TYPE>{AD_TYPE::OPEN_AD_NATIVE});

  f.Run(2);
  EXPECT_TRUE(first.values.empty()) << "waits while the third ad shows";
  // A queued request has not reached its unit yet: the load starts at the release, not while
  // waiting.
  EXPECT_EQ(f.inters[AD_TYPE::OPEN_AD_NATIVE]->loads, 0);

  // No frame runs between Finish and the next check, so the answer has to come within the close
  // itself.
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  EXPECT_EQ(third.values, std::vector<bool>{true});
  // Released at the close: the waiting request runs through the gate (load, delay, show).
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::OPEN_AD_NATIVE]->showing; }, 5));
  EXPECT_EQ(f.inters[AD_TYPE::OPEN_AD_NATIVE]->loads, 1);
  EXPECT_TRUE(f.Frozen());
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->Finish(true);
  // Five more seconds give a duplicate that was wrongly kept the time to load and show; the count
  // of one "Ad showing" line at the end would then be 2.
  f.Run(5);

  EXPECT_EQ(first.values, std::vector<bool>{true});
  EXPECT_TRUE(second.values.empty()) << "a dropped duplicate is never answered";
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "[GameAds] Ad showing: OPEN_AD_NATIVE"), 1);
}

TEST(AdsManagerQueue, RequestWhileBusyHidesShowingBannersAtOnceAndTheyReturnAfterTheAd) {
  ManagerFixture f(NativeSetup());
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  // With the load answered after one frame, the first ShowBanner only gets the banner loaded and
  // the second one, 0.1 s later, shows it.
  banner->loadFrames = 1;
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  f.Run(0.1);
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);  // loaded now: shown
  ASSERT_TRUE(banner->Visible());

  Answers a, b;
  ShowLoaded(f, AD_TYPE::INTER_FORCE_NATIVE, a);
  EXPECT_FALSE(banner->IsShowed()) << "hidden for the full-screen ad";

  // The game asks for its banner again while the ad is up, then for another ad.
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  // A direct ShowBanner is not refused while a full-screen ad is up, which is why the queued
  // request below has to hide the banner itself.
  ASSERT_TRUE(banner->Visible());
  f.manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE, b.Callback());
  EXPECT_FALSE(banner->IsShowed()) << "a queued request hides the banner at once";
  EXPECT_EQ(f.log.Count(kQueued), 1);

  // Cleared so that the count of one below covers this close alone, not the after-ad steps of
  // earlier calls.
  f.log.Clear();
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  // The after-ad step brings the banner back, then the released request hides it again.
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "ShowBannerCheckEnable Done"), 1);
  // The banner is already hidden again when Finish returns, so its return shows only in the
  // counter: once after loading, once over the ad, once in the after-ad step, which makes at least
  // 3.
  EXPECT_GE(banner->shows, 3);
  EXPECT_FALSE(banner->IsShowed());
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::OPEN_AD_NATIVE]->showing; }, 5));
  // Nothing waits this time, so no release follows the after-ad step and the banner stays.
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->Finish(true);
  EXPECT_TRUE(banner->Visible()) << "back after the last ad";
  EXPECT_EQ(b.values, std::vector<bool>{true});
}

// The gate's delay is set to 0.5 s here so that it differs from the one second used after the
// first ad; with equal values the test could not tell the two apart.
TEST(AdsManagerQueue, MultiAdWithOnlyLastCallbackAnswersOnceWithOneSecondDelaysAfterTheFirst) {
  ManagerOptions o = NativeSetup();
  o.gateDelay = 0.5f;
  ManagerFixture f(o);
  const std::vector<AD_TYPE> keys{AD_TYPE::INTER_FORCE_NATIVE, AD_TYPE::INTER_OPEN_NATIVE,
                                  AD_TYPE::OPEN_AD_NATIVE};
  for (AD_TYPE k : keys) f.LoadNow(k);
  Answers answers;
  std::vector<double> requestedAt;
  const double t0 = f.Now();
  f.manager->ShowMultiAd(answers.Callback(), true, keys);
  // The first key has already left for the gate within the call, and the other two wait in the
  // order given.
  EXPECT_EQ(f.manager->PendingRequestTypes(), (std::vector<AD_TYPE>{keys[1], keys[2]}));

  std::vector<double> delays;
  double requestStart = t0;
  for (AD_TYPE k : keys) {
    auto& unit = f.inters[k];
    ASSERT_TRUE(f.RunUntil([&] { return unit->showing; }, 5)) << Main::ToString(k);
    delays.push_back(unit->showTimes.back() - requestStart);
    f.Run(0.5);
    EXPECT_TRUE(answers.values.empty() || k == keys.back());
    // Taken just before Finish, because the close is what releases the next request. The half
    // second the ad stays up is thus left out of the next delay.
    requestStart = f.Now();
    unit->Finish(true);
  }
  f.Run(1);
  EXPECT_EQ(answers.values, std::vector<bool>{true}) << "one answer, for the third ad";
  // The gate's delay plus the two posted frames before the unit's show.
  const double posts = 2.0 / 60.0;
  // That is about 0.533 s for the first ad and 1.033 s for the two after it. The tolerance of one
  // and a half frames, 0.025 s, is far below the half second between them.
  EXPECT_NEAR(delays[0], 0.5 + posts, 1.5 / 60.0);
  EXPECT_NEAR(delays[1], 1.0 + posts, 1.5 / 60.0);
  EXPECT_NEAR(delays[2], 1.0 + posts, 1.5 / 60.0);
  EXPECT_FALSE(f.manager->IsAdBusy());
}

// With no keys there is no unit whose close could answer, so the call answers by itself before any
// frame runs.
TEST(AdsManagerQueue, MultiAdAnswersFalseForNoKeys) {
  ManagerFixture f(NativeSetup());
  Answers none;
  f.manager->ShowMultiAd(none.Callback(), false, {});
  EXPECT_EQ(none.values, std::vector<bool>{false});
}

// One manager per process: the manager is an application-wide singleton.
TEST(AdsManagerQueue, MultiAdAnswersTrueInCreativeMode) {
  ManagerOptions o = NativeSetup();
  o.creative = true;
  ManagerFixture c(o);
  Answers creative;
  // The answer comes inside the call: no unit was loaded and no frame runs before the check.
  c.manager->ShowMultiAd(creative.Callback(), false, {AD_TYPE::INTER_FORCE_NATIVE});
  EXPECT_EQ(creative.values, std::vector<bool>{true});
}

// Only the queue is edited: the ad on screen goes on, and its close later releases what is left.
TEST(AdsManagerQueue, StopLoadingAdRemovesEveryQueuedRequestOfItsKeyAndKeepsTheOrder) {
  ManagerFixture f(NativeSetup());
  Answers showing;
  ShowLoaded(f, AD_TYPE::INTER_FORCE_NATIVE, showing);
  std::vector<std::string> ran;
  // Each action only records its name, so the list shows both which requests ran and in what
  // order.
  auto action = [&ran](const char* name) { return [&ran, name] { ran.push_back(name); }; };
  // The public operations never queue one key twice; the queue itself allows it.
  Main::TorvinAdsManagerTestAccess::Enqueue(*f.manager, AD_TYPE::OPEN_AD_NATIVE, action("open1"));
  Main::TorvinAdsManagerTestAccess::Enqueue(*f.manager, AD_TYPE::INTER_OPEN_NATIVE,
                                            action("inter"));
  Main::TorvinAdsManagerTestAccess::Enqueue(*f.manager, AD_TYPE::OPEN_AD_NATIVE, action("open2"));
  Main::TorvinAdsManagerTestAccess::Enqueue(*f.manager, AD_TYPE::BANNER_NATIVE, action("banner"));

  // Both open1 and open2 go, though they are not neighbours in the queue; inter and banner keep
  // their places.
  f.manager->StopLoadingAd(AD_TYPE::OPEN_AD_NATIVE);
  EXPECT_EQ(f.manager->PendingRequestTypes(),
            (std::vector<AD_TYPE>{AD_TYPE::INTER_OPEN_NATIVE, AD_TYPE::BANNER_NATIVE}));

  // Released in order; these stand-in requests never make the manager busy, so each release
  // goes on to the next.
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  EXPECT_EQ(ran, (std::vector<std::string>{"inter", "banner"}));
}

TEST(AdsManagerQueue, StopLoadingAdCancelsTheNextRetryOfItsUnit) {
  ManagerOptions o = NativeSetup();
  ManagerFixture f(o);
  auto& unit = f.inters[AD_TYPE::INTER_OPEN_NATIVE];
  unit->loadSucceeds = false;
  // The failure comes a frame after the request, so StopLoadingAd below is called while the load
  // is still out. It has to be remembered until the failure arrives, when the retry would be
  // planned.
  unit->loadFrames = 1;
  f.manager->PreloadAdsWaitShow(AD_TYPE::INTER_OPEN_NATIVE, nullptr);
  f.manager->StopLoadingAd(AD_TYPE::INTER_OPEN_NATIVE);
  // Long enough for a retry to show up as a second load.
  f.Run(10);
  EXPECT_EQ(unit->loads, 1) << "no retry after the cancelled failure";
}

// One reason to refuse a request, with the log line that tells it from the others; the answer is
// the same false for each.
struct RefusalRow {
  const char* name;
  bool consentAllows;
  AD_TYPE key;
  const char* warning;
};

class AdsManagerRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(AdsManagerRefusals, AnswerFalseAtOnceWithTheirWarning) {
  const RefusalRow& row = GetParam();
  ManagerOptions o = NativeSetup();
  // Start-up is held back so that the consent answer is in place before Initialize reads it. With
  // consent refused the manager stays not started, which is the before_start_up row.
  o.initialize = false;
  ManagerFixture f(o);
  f.consent->allow = row.consentAllows;
  f.Initialize();
  Answers a;
  f.manager->ShowAd(row.key, a.Callback());
  // No frame has run since ShowAd: a refusal answers inside the call and never takes the busy flag
  // or freezes the game.
  EXPECT_EQ(a.values, std::vector<bool>{false});
  EXPECT_EQ(f.log.Count(engine::LogLevel::Warning, row.warning), 1);
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());
}

// The last lambda turns the name into part of the test's name, so names are limited to letters,
// digits and underscores and have to differ.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsManagerRefusals,
    ::testing::Values(
        RefusalRow{"unknown_key", true, AD_TYPE::REWARD_ITEM,
                   "[GameAds] Không tìm thấy ad unit key: REWARD_ITEM"},
        RefusalRow{"before_start_up", false, AD_TYPE::OPEN_AD_NATIVE,
                   "[TorvinAdsManager] Chưa init xong (đang chờ consent), bỏ qua request "
                   "OPEN_AD_NATIVE."},
        RefusalRow{"banner_key", true, AD_TYPE::BANNER_NATIVE,
                   "[GameAds] Ad unit key BANNER_NATIVE không hỗ trợ show: TorvinAdsBanner"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManagerQueue, GateTimeOutAnswersFalseReleasesTheBusyFlagAndServesTheQueue) {
  ManagerFixture f(NativeSetup());
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->loadFrames = -1;  // a load that hangs
  Answers hanging, next;
  const double t0 = f.Now();
  f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, hanging.Callback());
  // Queued behind the hanging request, so it also shows that a time-out serves the queue just as a
  // close does.
  f.manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE, next.Callback());
  EXPECT_TRUE(f.Frozen());
  ASSERT_TRUE(f.RunUntil([&] { return !hanging.values.empty(); }, 11));
  EXPECT_EQ(hanging.values, std::vector<bool>{false});
  // The gate gives up after 10 s, measured from the request and checked to within two frames; the
  // 11 s limit above leaves room for that.
  EXPECT_NEAR(hanging.times[0] - t0, 10.0, 2.0 / 60.0);
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::OPEN_AD_NATIVE]->showing; }, 5));
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->Finish(true);
  EXPECT_EQ(next.values, std::vector<bool>{true});
  EXPECT_FALSE(f.manager->IsAdBusy());
}

// Three stages are checked: loading, when the manager is free and the game runs; showing, when it
// is busy and frozen; and closed, when both are released.
TEST(AdsManagerQueue, ShowAdUntilLoadedOfANativeAdFreezesOnlyWhileItIsUpUnderTheWatchdog) {
  ManagerOptions o = NativeSetup();
  o.watchdog = true;
  ManagerFixture f(o);
  Answers a;
  f.manager->ShowAdUntilLoaded(AD_TYPE::INTER_OPEN_NATIVE, false, a.Callback());
  EXPECT_EQ(f.log.Count("ShowAdUntilLoaded called: INTER_OPEN_NATIVE"), 1);
  // Until then other requests could start at once instead of being queued behind a load of unknown
  // length.
  EXPECT_FALSE(f.manager->IsAdBusy()) << "not busy until the unit has loaded";
  EXPECT_FALSE(f.Frozen());
  EXPECT_FALSE(f.gate->IsAdShowing()) << "no loading panel";
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_OPEN_NATIVE]->showing; }, 5));
  EXPECT_TRUE(f.Frozen());
  EXPECT_TRUE(f.manager->IsAdBusy());
  f.inters[AD_TYPE::INTER_OPEN_NATIVE]->Finish(true);
  EXPECT_EQ(a.values, std::vector<bool>{true});
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());
  // A close that never comes: the watchdog runs the game again.
  f.LoadNow(AD_TYPE::INTER_OPEN_NATIVE);
  f.manager->ShowAdUntilLoaded(AD_TYPE::INTER_OPEN_NATIVE, false, nullptr);
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_OPEN_NATIVE]->showing; }, 5));
  EXPECT_TRUE(f.Frozen());
  // One second past the gate's limit, with Finish never called. Only the freeze is checked here,
  // not the busy flag.
  f.Run(Main::AdLoadingGate::MaxPausedSeconds + 1);
  EXPECT_FALSE(f.Frozen());
}

TEST(AdsManagerQueue, ShowAdUntilLoadedOfASecondCollapsibleNativeKeyEndsUnanswered) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::BANNER_COLLAPSE_NATIVE_2)};
  ManagerFixture f(o);
  // Loaded from the start, so a slow or failed load cannot be why nothing is shown. The key alone
  // decides, as the next test shows with BANNER_COLLAPSE_NATIVE.
  f.banners[AD_TYPE::BANNER_COLLAPSE_NATIVE_2]->loaded = true;
  Answers a;
  f.manager->ShowAdUntilLoaded(AD_TYPE::BANNER_COLLAPSE_NATIVE_2, false, a.Callback());
  f.Run(3);
  EXPECT_TRUE(a.values.empty());
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_EQ(f.banners[AD_TYPE::BANNER_COLLAPSE_NATIVE_2]->shows, 0);
}

// A banner has no close to wait for: the answer comes once it is shown, while it is still visible,
// and the manager is not left busy.
TEST(AdsManagerQueue, ShowAdUntilLoadedOfACollapsibleBannerShowsItAndAnswersTrue) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::BANNER_COLLAPSE_NATIVE)};
  ManagerFixture f(o);
  Answers a;
  f.manager->ShowAdUntilLoaded(AD_TYPE::BANNER_COLLAPSE_NATIVE, false, a.Callback());
  ASSERT_TRUE(f.RunUntil([&] { return !a.values.empty(); }, 3));
  EXPECT_EQ(a.values, std::vector<bool>{true});
  EXPECT_TRUE(f.banners[AD_TYPE::BANNER_COLLAPSE_NATIVE]->Visible());
  EXPECT_FALSE(f.manager->IsAdBusy());
}

TEST(AdsManagerQueue, ShowAdUntilLoadedOfAnUnloadedNetworkAppOpenNeverAnswers) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::OPEN_AD)};
  o.scripted = false;
  sdk::adnetwork::AdNetworkSettings never;
  never.neverAnswerLoads = true;
  ManagerFixture f(o, never);
  Answers a;
  f.manager->ShowAdUntilLoaded(AD_TYPE::OPEN_AD, false, a.Callback());
  f.Run(10);
  // Callers cannot rely on the callback to go on: in these ten seconds neither a failure nor a
  // time-out answers it. The manager stays free all the while, so other requests are not held up.
  EXPECT_TRUE(a.values.empty());
  EXPECT_FALSE(f.manager->IsAdBusy());
}

TEST(AdsManagerQueue, UnitHooksSetRefreshAndCloseButtonAfterEachLoad) {
  ManagerFixture f(NativeSetup());
  // Loading is all that happens here; no show is requested, so the values below have to be set by
  // the load.
  f.LoadNow(AD_TYPE::OPEN_AD_NATIVE);
  auto& unit = f.inters[AD_TYPE::OPEN_AD_NATIVE];
  EXPECT_EQ(unit->refresh, -1);
  EXPECT_FLOAT_EQ(unit->quitScale, 0.38f);
  EXPECT_FLOAT_EQ(unit->coverScale, 1.8f);
}

TEST(AdsManagerQueue, AdsIsReadyWithAllNativeCountsOnlyInterstitialWrappers) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::REWARD_ITEM), Config(AD_TYPE::INTER_FORCE)};
  o.scripted = false;
  ManagerFixture f(o);
  f.manager->PreloadAdsWaitShow(AD_TYPE::REWARD_ITEM, nullptr);
  f.manager->PreloadAdsWaitShow(AD_TYPE::INTER_FORCE, nullptr);
  // Gives both loads time to finish, so that the two readiness checks differ by the kind of unit
  // and not by its loading.
  f.Run(1.5);
  EXPECT_FALSE(f.manager->AdsIsReady(AD_TYPE::REWARD_ITEM));
  EXPECT_TRUE(f.manager->AdsIsReady(AD_TYPE::INTER_FORCE));
  // Nothing is loaded between the two checks of REWARD_ITEM: the same loaded unit counts as ready
  // once the flag is off.
  f.manager->_useAllNative = false;
  EXPECT_TRUE(f.manager->AdsIsReady(AD_TYPE::REWARD_ITEM));
}

}  // namespace
}  // namespace TVKit::Ads::testing

namespace TVKit::Ads::testing {
namespace {

// Adds a network key to the native ones, so the test below can run the same steps on both kinds.
ManagerOptions WithNetworkInterstitial() {
  ManagerOptions o = NativeSetup();
  o.configs.push_back(Config(AD_TYPE::INTER_FORCE));
  return o;
}

class ShowAdUntilLoadedGone : public ::testing::TestWithParam<AD_TYPE> {};

// The unit stops being ready in the delay before its show: the request answers false and
// the manager is free for the next one.
TEST_P(ShowAdUntilLoadedGone, AnswersFalseAndReleasesTheManager) {
  const AD_TYPE key = GetParam();
  ManagerFixture f(WithNetworkInterstitial());
  f.LoadNow(key);
  Answers gone, next;
  f.manager->ShowAdUntilLoaded(key, false, gone.Callback());
  // The unit is loaded beforehand, so the manager is busy as soon as the call returns, unlike with
  // an unloaded unit, where it stays free.
  ASSERT_TRUE(f.manager->IsAdBusy());
  f.inters[key]->loaded = false;  // expired, or taken by the network
  // A reload would hang, so the unit cannot become ready again before the delay is over and the
  // request has to end without a show.
  f.inters[key]->loadFrames = -1;
  f.Run(1.5);
  EXPECT_EQ(gone.values, std::vector<bool>{false});
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());
  // A full show afterwards proves the release better than the flag alone: a request still held
  // inside would queue this one and it would never come up.
  ShowLoaded(f, AD_TYPE::OPEN_AD_NATIVE, next);
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->Finish(true);
  EXPECT_EQ(next.values, std::vector<bool>{true});
  EXPECT_FALSE(f.manager->IsAdBusy());
}

INSTANTIATE_TEST_SUITE_P(Table, ShowAdUntilLoadedGone,
                         ::testing::Values(AD_TYPE::INTER_OPEN_NATIVE, AD_TYPE::INTER_FORCE),
                         [](const auto& info) { return std::string(Main::ToString(info.param)); });

// A unit that reports the end of one show again (a duplicate or a late close) while the
// next ad is up ends nothing: that ad keeps the manager busy and the game frozen.
TEST(AdsManagerQueue, ASecondCloseOfAnEndedShowLeavesTheNextAdAlone) {
  ManagerFixture f(NativeSetup());
  Answers first, second, third;
  ShowLoaded(f, AD_TYPE::INTER_FORCE_NATIVE, first);
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  ShowLoaded(f, AD_TYPE::OPEN_AD_NATIVE, second);
  ASSERT_TRUE(f.Frozen());
  // Invokes the close event directly, without Finish, as a unit would that reports the same end
  // twice.
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->closed.Invoke();  // the first show's close again
  f.runner.Frames(2);
  EXPECT_TRUE(f.manager->IsAdBusy());
  EXPECT_TRUE(f.Frozen());
  // A probe of the busy flag: had the stale close released the manager, this request would start
  // at once and the queue would be empty.
  f.manager->ShowAd(AD_TYPE::INTER_OPEN_NATIVE, third.Callback());
  EXPECT_EQ(f.manager->PendingRequestTypes(), std::vector<AD_TYPE>{AD_TYPE::INTER_OPEN_NATIVE});
  // Releases the third request, so the repeated close on the next line arrives while that one is
  // still on its way through the gate; the one after RunUntil arrives when it is on screen.
  // Neither may end it.
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->Finish(true);
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->closed.Invoke();  // and this one's, after the next started
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_OPEN_NATIVE]->showing; }, 5));
  f.inters[AD_TYPE::OPEN_AD_NATIVE]->closed.Invoke();
  f.runner.Frames(2);
  EXPECT_TRUE(f.manager->IsAdBusy());
  EXPECT_TRUE(f.Frozen());
  f.inters[AD_TYPE::INTER_OPEN_NATIVE]->Finish(true);
  // Each list holds exactly one value, so the repeated closes gave no request a second answer.
  EXPECT_EQ(first.values, std::vector<bool>{true});
  EXPECT_EQ(second.values, std::vector<bool>{true});
  EXPECT_EQ(third.values, std::vector<bool>{true});
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());
}

}  // namespace
}  // namespace TVKit::Ads::testing
