// The monkey's parts over the whole game. Its random player: while it watches the stage, a
// full-screen ad that covers the game ends the watch at once (the player turns to closing it),
// unless the player holds back on purpose and leaves ads alone; a watch that sat an ad out could
// keep the game frozen behind it past the monkey's limit for an ad the player keeps closing.
// Its health monitor: a freeze with nothing on screen counts only once the native-overlay
// plug-in, which answers in real time on its worker, has delivered what was on its way.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "game/session/manager.h"
#include "nativeads/native_overlay.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/full_screen_ad.h"
#include "sdk/java/java_bridge.h"
#include "session_rig.h"
#include "tools/monkey/health_monitor.h"
#include "tools/monkey/monkey_player.h"

namespace {

using sdk::adnetwork::InterstitialAd;
using session_rig::SessionRig;

constexpr double kWatchSeconds = 40;

struct WatchCase {
  const char* name;
  double adAfterSeconds;  // into the watch; negative: already on screen when it starts
  bool holdingBack;
  double watchedSeconds;  // how long the watch lasts
};

void PrintTo(const WatchCase& c, std::ostream* out) {
  *out << c.name;
}

class MonkeyPlayerWatch : public ::testing::TestWithParam<WatchCase> {};

engine::Task WatchThenMark(MonkeyPlayer& player, bool& done) {
  co_await player.Watch(kWatchSeconds, kWatchSeconds);
  done = true;
}

// The launch and its first ads, closed as they come, to the home screen with nothing on it.
void LaunchToHome(SessionRig& rig) {
  rig.engine.StartStaticTask(rig.player->CloseAdsUntilStopped());
  bool loaded = false;
  while (!loaded && rig.Now() < 60) {
    rig.Frame();
    loaded = !rig.world->manager->IsLoading;
  }
  ASSERT_TRUE(loaded) << "the loading phase never ended";
  rig.RunSeconds(5);
  rig.player->Stop();
  ASSERT_FALSE(rig.player->AdOnScreen());
  ASSERT_GT(rig.engine.GetClock().TimeScale(), 0);
}

TEST_P(MonkeyPlayerWatch, EndsWhenAnAdItMayCloseCoversTheGame) {
  const WatchCase& c = GetParam();
  SessionRig rig(std::string("monkey_player_") + c.name, session_rig::Target::Offscreen);
  ASSERT_NO_FATAL_FAILURE(LaunchToHome(rig));

  // A test ad of the network stand-in that stays until its close button is pressed.
  ASSERT_NE(rig.world->adNetwork, nullptr);
  auto& settings = rig.world->adNetwork->Settings();
  settings.showDurationSeconds = -1;
  settings.fillRate = 1;
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("monkey-watch", {}, [&ad](auto loaded, auto) { ad = loaded; });
  for (int frame = 0; frame < 600 && !ad; ++frame) rig.Frame();
  ASSERT_NE(ad, nullptr) << "the test ad never loaded";
  auto showAd = [&] {
    ad->Show();
    for (int frame = 0; frame < 60 && !rig.player->AdOnScreen(); ++frame) rig.Frame();
    ASSERT_TRUE(rig.player->AdOnScreen()) << "the test ad never came on screen";
  };

  std::mt19937_64 rng(7);
  MonkeyPlayer monkey(rig.engine, *rig.world, rng, 60);
  monkey.SetHoldingBack(c.holdingBack);
  if (c.adAfterSeconds < 0) showAd();
  bool done = false;
  const double start = rig.Now();
  rig.engine.StartStaticTask(WatchThenMark(monkey, done));
  bool adShown = c.adAfterSeconds < 0;
  while (!done && rig.Now() - start < kWatchSeconds + 5) {
    if (!adShown && rig.Now() - start >= c.adAfterSeconds) {
      adShown = true;
      showAd();
    }
    rig.Frame();
  }
  ASSERT_TRUE(done) << "the watch never ended";
  EXPECT_NEAR(rig.Now() - start, c.watchedSeconds, 0.25);
  EXPECT_TRUE(rig.player->AdOnScreen()) << "the watch itself never closes the ad";
  monkey.Stop();
  rig.world->adNetwork->CloseTopFullScreenAd();
  rig.RunSeconds(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonkeyPlayerWatch,
                         ::testing::Values(WatchCase{"AdComesDuringTheWatch", 2, false, 2},
                                           WatchCase{"AdAlreadyOnScreen", -1, false, 0},
                                           WatchCase{"HoldingBackWatchesTheAdOut", 2, true,
                                                     kWatchSeconds}),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kPlugIn = "com.vandel.vnativeads.OrvoStandIn";

struct HiddenFreezeCase {
  const char* name;
  bool answerOnItsWay;  // a load answer the plug-in gives late ends the freeze
  size_t failures;
};

void PrintTo(const HiddenFreezeCase& c, std::ostream* out) {
  *out << c.name;
}

class MonkeyHiddenFreeze : public ::testing::TestWithParam<HiddenFreezeCase> {};

TEST_P(MonkeyHiddenFreeze, CountsOnceThePlugInHasAnswered) {
  const HiddenFreezeCase& c = GetParam();
  SessionRig rig(std::string("monkey_hidden_freeze_") + c.name, session_rig::Target::Offscreen);
  ASSERT_NO_FATAL_FAILURE(LaunchToHome(rig));
  ASSERT_TRUE(sdk::java::JavaBridge::IsStarted());
  auto& bridge = sdk::java::JavaBridge::Get();
  ASSERT_TRUE(bridge.CallStaticMethod<bool>(kPlugIn, "awaitIdle").As<bool>().value_or(false));

  // The game frozen with nothing on screen; the plug-in's answer, when one is on its way, comes
  // a second and a half of real time later, far more than the monitor's limit of simulated
  // time at the pace of a headless run.
  engine::Clock& clock = rig.engine.GetClock();
  clock.SetTimeScale(0);
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> answered;
  if (c.answerOnItsWay) {
    ASSERT_TRUE(bridge.CallStaticMethod(kPlugIn, "setLatencyMillis", int64_t{1500}).Ok());
    VKit::Monetize::Ads::NativeOverlay::Load("monkey-hidden-freeze", -1, [&](auto overlay, auto) {
      answered = overlay;
      clock.SetTimeScale(1);
    });
  }
  HealthMonitor monitor(1);
  const double start = rig.Now();
  while (clock.TimeScale() <= 0 && rig.Now() - start < 10) {
    rig.Frame();
    monitor.AfterFrame(rig.engine, *rig.world, false, false);
  }
  EXPECT_EQ(monitor.Failures().size(), c.failures);
  for (const std::string& failure : monitor.Failures())
    EXPECT_NE(failure.find("with nothing on screen"), std::string::npos) << failure;
  EXPECT_EQ(answered != nullptr, c.answerOnItsWay);
  if (answered) answered->Destroy();
  clock.SetTimeScale(1);
  ASSERT_TRUE(bridge.CallStaticMethod(kPlugIn, "setLatencyMillis", int64_t{0}).Ok());
  rig.RunSeconds(1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonkeyHiddenFreeze,
                         ::testing::Values(HiddenFreezeCase{"AnswerOnItsWay", true, 0},
                                           HiddenFreezeCase{"NothingOnItsWay", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
