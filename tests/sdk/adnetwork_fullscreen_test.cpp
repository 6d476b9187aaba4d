/*
 * Runs interstitial, rewarded and app-open ads against the ad network service on a headless engine
 * whose frames are stepped by hand, so latencies and show lengths are measured on the engine's
 * clock. A test fills an AdNetworkSettings, gives it to a Net, loads an ad through its type's Load
 * and steps the runner until the answer is due. Callbacks write into locals captured by reference,
 * and the expectations read them once the runner has stepped past the event. Some tests change the
 * settings on the live service between loads to turn a failure on midway.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"

#include "engine/backend/headless/headless_runner.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace sdk::adnetwork {
namespace {

// The service is created inside the runner's engine and network only refers to it, so runner has
// to stay declared first: members are initialised in that order, and the constructor already calls
// into the runner.
struct Net {
  engine::HeadlessRunner runner;
  AdNetwork& network;
  explicit Net(AdNetworkSettings s = {})
      : network(runner.GetEngine().AddService<AdNetwork>(runner.GetEngine(), std::move(s))) {}
  int64_t Frame() { return runner.GetEngine().GetClock().FrameCount(); }
};

TEST(AdNetworkFullScreen, LoadAnswersAfterTheLatencyOnTheScheduledFrame) {
  AdNetworkSettings s;
  s.loadLatencySeconds = 0.5;
  Net net(s);
  net.runner.Frames(1);
  std::shared_ptr<InterstitialAd> ad;
  int64_t answeredAt = -1;
  InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd> a, auto error) {
    EXPECT_FALSE(error);
    ad = std::move(a);
    answeredAt = net.Frame();
  });
  // Stops at frame 30, one short of the due frame, so a load that answers early fails here and one
  // that answers late fails after the next step.
  net.runner.Frames(29);
  EXPECT_FALSE(ad);
  net.runner.Frames(1);
  ASSERT_TRUE(ad);
  EXPECT_EQ(answeredAt, 31);  // 30 frames of 1/60 s after frame 1
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_EQ(ad->AdUnitId(), "unit");
  ASSERT_TRUE(ad->GetResponseInfo());
  EXPECT_EQ(ad->GetResponseInfo()->LoadedAdapterResponseInfo->AdSourceName, "AdMob Network");
  EXPECT_EQ(net.network.LoadRequests(), 1);
}

// By default the SDK answers on its own threads, as the real one does; under the fixed-step
// clock still at the frame its delay ends. The friendly delivery answers on the main thread.
class AdNetworkDelivery : public ::testing::TestWithParam<sdk::Delivery> {};

TEST_P(AdNetworkDelivery, AnswersAtTheScheduledFrameOnTheSdksThreadUnlessFriendly) {
  AdNetworkSettings s;
  // The parameter that equals the default is not assigned, so that row runs with the settings
  // untouched and also proves what the default delivery is.
  if (GetParam() != AdNetworkSettings{}.delivery) s.delivery = GetParam();
  s.loadLatencySeconds = 0.5;
  Net net(s);
  net.runner.Frames(1);
  std::thread::id answeredOn;
  int64_t answeredAt = -1;
  // The three loads share both locals, so the checks below see the values left by the last answer
  // written.
  for (int i = 0; i < 3; ++i)
    InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd>, auto) {
      answeredOn = std::this_thread::get_id();
      answeredAt = net.Frame();
    });
  net.runner.Frames(30);
  EXPECT_EQ(answeredAt, 31);
  // Compares two truths: with Deterministic the answer must have run on this thread, with the
  // other delivery it must not have.
  EXPECT_EQ(answeredOn == std::this_thread::get_id(), GetParam() == sdk::Delivery::Deterministic);
}

INSTANTIATE_TEST_SUITE_P(Table, AdNetworkDelivery,
                         ::testing::Values(sdk::Delivery::Threaded, sdk::Delivery::Deterministic),
                         [](const auto& info) {
                           return info.param == sdk::Delivery::Threaded ? "Threaded"
                                                                        : "Deterministic";
                         });

// Keeps the pause notifications in the order they came, so {true, false} means exactly one pause
// followed by one resume, and a repeated notification would show up as an extra entry.
class PauseRecorder final : public engine::Cloneable<PauseRecorder> {
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// One way for a show to end. closedBy is the one second of showing plus lateCloseSeconds, so the
// late row expects 1 + 3 = 4.
struct CloseRow {
  const char* name;
  double lateCloseSeconds;
  bool neverReported;
  bool pausesApp;
  double closedBy;  // seconds after the show; below 0 never
};

class AdNetworkShowEnd : public ::testing::TestWithParam<CloseRow> {};

// A full-screen ad is a screen of its own: the application is paused while it is up and
// resumed as it goes, before the close is reported, however late (or never) that comes.
TEST_P(AdNetworkShowEnd, PausesTheApplicationWhileUpAndReportsTheCloseAsTold) {
  const CloseRow& row = GetParam();
  AdNetworkSettings s;
  s.loadLatencySeconds = 0.1;
  s.showDurationSeconds = 1;
  s.lateCloseSeconds = row.lateCloseSeconds;
  s.closeNeverReported = row.neverReported;
  s.pausesApp = row.pausesApp;
  Net net(s);
  auto& recorder = net.runner.GetScene().CreateObject("recorder").AddComponent<PauseRecorder>();
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("unit", {}, [&](auto a, auto) { ad = std::move(a); });
  // Well past the 0.1 s load latency, so the ad is there before the show is timed.
  net.runner.RunSeconds(0.5);
  ASSERT_TRUE(ad);
  double closedAt = -1;
  const double shownAt = net.runner.GetEngine().GetClock().RealTimeSinceStartup();
  // closedAt holds seconds since the show and keeps its starting -1 if the event never fires,
  // which is what the row with a negative closedBy checks.
  ad->OnAdFullScreenContentClosed.Add(
      [&] { closedAt = net.runner.GetEngine().GetClock().RealTimeSinceStartup() - shownAt; });
  ad->Show();
  net.runner.RunSeconds(0.5);
  // Half a second into a show of one second the ad is still up, so only the pause may have
  // arrived.
  EXPECT_EQ(recorder.pauses, row.pausesApp ? std::vector<bool>{true} : std::vector<bool>{});
  // Takes the run to 6.5 s after the show, beyond the latest expected close at 4 s, so a close
  // still absent by then counts as never reported.
  net.runner.RunSeconds(6);
  // The resume is expected in the never row too: the application must not stay paused because the
  // close was not reported.
  EXPECT_EQ(recorder.pauses,
            row.pausesApp ? (std::vector<bool>{true, false}) : std::vector<bool>{});
  EXPECT_TRUE(net.network.Overlays().empty());
  if (row.closedBy < 0) {
    EXPECT_LT(closedAt, 0);
  } else {
    // The window is wide below and narrow above: for the late row it accepts 3.5 s to 4.05 s.
    EXPECT_GE(closedAt, row.closedBy - 0.5);
    EXPECT_LE(closedAt, row.closedBy + 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AdNetworkShowEnd,
                         ::testing::Values(CloseRow{"on_time", 0, false, true, 1},
                                           CloseRow{"late", 3, false, true, 4},
                                           CloseRow{"never", 0, true, true, -1},
                                           CloseRow{"friendly", 0, false, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdNetworkFullScreen, NoFillAndNeverAnsweringLoads) {
  AdNetworkSettings s;
  // With a fill rate of zero no request is filled, so the callback gets a null ad together with an
  // error that carries loadFailureMessage.
  s.fillRate = 0;
  s.loadFailureMessage = "Nothing to serve";
  Net net(s);
  std::optional<LoadAdError> error;
  bool called = false;
  RewardedAd::Load("unit", {}, [&](auto ad, auto e) {
    called = true;
    EXPECT_FALSE(ad);
    error = e;
  });
  net.runner.RunSeconds(1);
  ASSERT_TRUE(called);
  EXPECT_EQ(error->GetMessage(), "Nothing to serve");

  // The setting is changed on the running service, so it governs the next load; called is cleared
  // first because both callbacks use it.
  net.network.Settings().neverAnswerLoads = true;
  called = false;
  AppOpenAd::Load("unit", {}, [&](auto, auto) { called = true; });
  net.runner.RunSeconds(30);
  EXPECT_FALSE(called);
}

// Two separate networks with the same seed must give the same twenty outcomes. The counts at the
// end demand both a filled and an unfilled load, since a draw that always gave one result would
// pass the equality check as well.
TEST(AdNetworkFullScreen, FillRateDrawsAreSeeded) {
  auto draw = [] {
    AdNetworkSettings s;
    s.fillRate = 0.5;
    s.seed = 7;
    Net net(s);
    std::vector<bool> filled;
    for (int i = 0; i < 20; ++i)
      InterstitialAd::Load("u", {}, [&](auto ad, auto) { filled.push_back(ad != nullptr); });
    net.runner.RunSeconds(1);
    return filled;
  };
  const auto a = draw();
  EXPECT_EQ(a, draw());
  EXPECT_EQ(a.size(), 20u);
  EXPECT_GT(std::count(a.begin(), a.end(), true), 0);
  EXPECT_GT(std::count(a.begin(), a.end(), false), 0);
}

// Loads a rewarded ad and returns it, or null if the load gave none. The one-second run lets the
// callback write to the local ad before the function returns, so the load latency in the settings
// has to stay below that.
std::shared_ptr<RewardedAd> LoadRewarded(Net& net) {
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("r", {}, [&](auto a, auto) { ad = a; });
  net.runner.RunSeconds(1);
  return ad;
}

TEST(AdNetworkFullScreen, ShowRunsPaidRewardAndCloseInOrderAndShowsOnce) {
  AdNetworkSettings s;
  // The three delays fix the order checked below: paid at 0.2 s, reward at 1.0 s, close at 2.0 s,
  // all counted from the show.
  s.paidDelaySeconds = 0.2;
  s.rewardDelaySeconds = 1.0;
  s.showDurationSeconds = 2.0;
  s.paidValueMicros = 4200;
  s.currencyCode = "EUR";
  Net net(s);
  auto ad = LoadRewarded(net);
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
  ad->OnAdPaid.Add([&](AdValue v) {
    events.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
  });
  ad->OnAdFullScreenContentClosed.Add([&] { events.push_back("closed"); });
  ad->Show([&](Reward r) { events.push_back("reward " + r.Type); });
  // Checked before any frame runs: Show uses the ad up at once, not when the screen opens or
  // closes.
  EXPECT_FALSE(ad->CanShowAd());
  net.runner.RunSeconds(0.5);
  ASSERT_EQ(net.network.Overlays().size(), 1u);
  EXPECT_EQ(net.network.Overlays()[0].label, "Test Ad - Rewarded");
  // Brings the total to 2.5 s, past the close at 2.0 s, so the overlay must be gone too.
  net.runner.RunSeconds(2);
  EXPECT_EQ(events,
            (std::vector<std::string>{"opened", "paid 4200 EUR", "reward coins", "closed"}));
  EXPECT_TRUE(net.network.Overlays().empty());
  EXPECT_EQ(net.network.Shows(), 1);
}

TEST(AdNetworkFullScreen, CloseButtonBeforeTheRewardMeansNoReward) {
  AdNetworkSettings s;
  s.showDurationSeconds = -1;  // stays until closed
  Net net(s);
  auto ad = LoadRewarded(net);
  int rewards = 0, closes = 0;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
  ad->Show([&](Reward) { ++rewards; });
  net.runner.RunSeconds(0.5);
  EXPECT_TRUE(net.network.CloseTopFullScreenAd());
  // Two more seconds show that the reward is dropped by the early close and not merely delayed.
  net.runner.RunSeconds(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  // With no ad left on the screen there is nothing to close, and the call reports that with false.
  EXPECT_FALSE(net.network.CloseTopFullScreenAd());
}

TEST(AdNetworkFullScreen, MisbehavingShowsFailTwiceCloseOrBoth) {
  AdNetworkSettings s;
  // Both switches act on the same show: the close is reported twice, and a failure follows
  // although the ad was displayed.
  s.duplicateCloseEvents = true;
  s.failureAfterClose = true;
  s.showDurationSeconds = 0.5;
  Net net(s);
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("i", {}, [&](auto a, auto) { ad = a; });
  net.runner.RunSeconds(1);
  int closes = 0;
  std::vector<std::string> failures;
  ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
  ad->OnAdFullScreenContentFailed.Add([&](AdError e) { failures.push_back(e.GetMessage()); });
  ad->Show();
  net.runner.RunSeconds(1);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(failures, (std::vector<std::string>{"The ad failed to show."}));

  // A second show of the same ad, and a show that fails outright.
  ad->Show();
  // The ad was used up by its first show, so this one only adds a failure, the second entry in the
  // list.
  net.runner.RunSeconds(0.1);
  EXPECT_EQ(failures.size(), 2u);
  net.network.Settings().showFails = true;
  net.network.Settings().showFailureMessage = "Renderer gone";
  // A fresh ad is needed here, because the used one would fail for being shown twice and hide the
  // failure under test.
  std::shared_ptr<InterstitialAd> second;
  InterstitialAd::Load("i", {}, [&](auto a, auto) { second = a; });
  net.runner.RunSeconds(1);
  std::string failure;
  int secondCloses = 0;
  second->OnAdFullScreenContentFailed.Add([&](AdError e) { failure = e.GetMessage(); });
  second->OnAdFullScreenContentClosed.Add([&] { ++secondCloses; });
  second->Show();
  net.runner.RunSeconds(1);
  EXPECT_EQ(failure, "Renderer gone");
  EXPECT_EQ(secondCloses, 0);
  EXPECT_TRUE(net.network.Overlays().empty());
}

TEST(AdNetworkFullScreen, StartUpAndRequestConfiguration) {
  Net net;
  EXPECT_FALSE(net.network.HasMainThreadEventExecutor());
  net.network.EnsureMainThreadEventExecutor();
  EXPECT_TRUE(net.network.HasMainThreadEventExecutor());
  net.network.SetRequestConfiguration({{"device-a", "device-b"}});
  EXPECT_EQ(net.network.GetRequestConfiguration().TestDeviceIds.size(), 2u);
  int completions = 0;
  net.network.Initialize([&](const InitializationStatus& status) {
    ++completions;
    EXPECT_FALSE(status.AdapterStatusMap.empty());
  });
  // Five frames of 1/60 s are about 0.08 s, too soon for the completion; the 0.2 s that follow are
  // enough, and the counter shows it came once.
  net.runner.Frames(5);
  EXPECT_EQ(completions, 0);
  net.runner.RunSeconds(0.2);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace sdk::adnetwork
