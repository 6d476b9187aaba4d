/*
 * Runs full-screen ads through the simulated network on a simulated clock, from load to close,
 * including the ways a network can misbehave. Load answers later through a callback with either an
 * ad or an error. Handlers are attached to the ad before Show, and the paid, reward and close
 * events then follow as frames run, timed by the settings. Each test builds its own network, so
 * settings and counters do not carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace sdk::adnetwork {
namespace {

// The runner is declared before the reference because members are initialised in that order and
// the service is added to the runner's engine.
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
  // Half a second is 30 frames. The load was made at frame 1, so 29 more frames end at frame 30,
  // one short of the answer.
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

TEST(AdNetworkFullScreen, NoFillAndNeverAnsweringLoads) {
  AdNetworkSettings s;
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
  // Must hold before `error` is read, because the optional is filled only inside the callback.
  ASSERT_TRUE(called);
  EXPECT_EQ(error->GetMessage(), "Nothing to serve");

  // Changed on the running network. With this flag even the failure callback stays away, so a
  // caller cannot count on an answer to every load.
  net.network.Settings().neverAnswerLoads = true;
  called = false;
  AppOpenAd::Load("unit", {}, [&](auto, auto) { called = true; });
  net.runner.RunSeconds(30);
  EXPECT_FALSE(called);
}

// Two separate networks with the same seed must fill and refuse the same requests in the same
// order.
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
  // Both outcomes have to occur among the 20 draws; otherwise two runs that filled everything
  // would also compare equal.
  EXPECT_GT(std::count(a.begin(), a.end(), true), 0);
  EXPECT_GT(std::count(a.begin(), a.end(), false), 0);
}

// Advances the clock by one second to let the answer arrive, and returns null if the load failed.
// Delays of a later Show count from after that second.
std::shared_ptr<RewardedAd> LoadRewarded(Net& net) {
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("r", {}, [&](auto a, auto) { ad = a; });
  net.runner.RunSeconds(1);
  return ad;
}

TEST(AdNetworkFullScreen, ShowRunsPaidRewardAndCloseInOrderAndShowsOnce) {
  AdNetworkSettings s;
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
  // The ad is used up as soon as Show is called, before a frame has run.
  EXPECT_FALSE(ad->CanShowAd());
  // At 0.5 s the payment (0.2 s) is past and the ad is still up. Two more seconds reach 2.5 s,
  // beyond the reward at 1.0 s and the close at 2.0 s.
  net.runner.RunSeconds(0.5);
  ASSERT_EQ(net.network.Overlays().size(), 1u);
  EXPECT_EQ(net.network.Overlays()[0].label, "Test Ad - Rewarded");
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
  // Returns whether there was an ad to close, hence false at the end of the test. Closing by hand
  // raises the closed event but drops the reward still pending.
  EXPECT_TRUE(net.network.CloseTopFullScreenAd());
  net.runner.RunSeconds(2);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(net.network.CloseTopFullScreenAd());
}

// With both flags set, one Show yields two closed events and then a failure, so handlers must cope
// with repeated and contradictory endings.
TEST(AdNetworkFullScreen, MisbehavingShowsFailTwiceCloseOrBoth) {
  AdNetworkSettings s;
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
  net.runner.RunSeconds(0.1);
  // The first entry came after the close; the second comes from showing an ad that was already
  // used.
  EXPECT_EQ(failures.size(), 2u);
  net.network.Settings().showFails = true;
  net.network.Settings().showFailureMessage = "Renderer gone";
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
  // The close flags are still on, yet a show that fails outright raises no closed event and leaves
  // no overlay.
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
  // Five frames are about 0.08 s, too early for the completion; with the next 0.2 s it has
  // arrived, once.
  net.runner.Frames(5);
  EXPECT_EQ(completions, 0);
  net.runner.RunSeconds(0.2);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace sdk::adnetwork
