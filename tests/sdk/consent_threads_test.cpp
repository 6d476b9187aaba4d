// The consent, attribution and analytics stand-ins in threaded delivery: their callbacks come
// from SDK worker threads, and every consumer must observe them on the main thread, with no
// race that ThreadSanitizer can find.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "adkit/admob/google_ump_consent.h"
#include "adkit/appsflyer/game_apps_flyer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/platform/preferences.h"
#include "game/services/firebase_manager.h"
#include "game/services/ump.h"
#include "sdk/analytics/firebase.h"
#include "sdk/attribution/apps_flyer.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"

namespace {

// Must be built on the main thread, because it takes the constructing thread as the reference. It
// counts strays instead of failing on the spot, and the counter is atomic since strays could come
// from several threads at once.
struct MainThreadCheck {
  std::thread::id main = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  void Check() {
    if (std::this_thread::get_id() != main) ++offMain;
  }
};

// Runs frames until the condition holds, since results reach the main thread through frames, and
// yields so that the workers get time. The limit is a count of frames, so a lost callback ends in
// false and not in a hang.
template <typename Done>
bool RunUntil(engine::HeadlessRunner& runner, Done done) {
  for (int i = 0; i < 2'000'000; ++i) {
    if (done()) return true;
    runner.Frames(1);
    std::this_thread::yield();
  }
  // Asked once more because the last frame may have brought the result.
  return done();
}

// Latencies of a millisecond or less on four workers make the callbacks overlap, and the preset
// choice lets forms be answered with no button pressed.
sdk::consent::ConsentSdkSettings ThreadedConsent() {
  sdk::consent::ConsentSdkSettings s;
  s.delivery = sdk::Delivery::FreeRunning;
  s.workerThreads = 4;
  s.updateLatencySeconds = 0.0005;
  s.formLoadLatencySeconds = 0.0005;
  s.formChoice = sdk::consent::UserChoice::Consent;
  s.formAnswerSeconds = 0.001;
  return s;
}

TEST(ConsentThreads, ProviderCallbacksReachStateOnTheMainThread) {
  engine::Log::SetConsoleEnabled(false);
  sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
  engine::HeadlessRunner runner;
  auto& e = runner.GetEngine();
  e.AddService<engine::Network>();
  auto& consent = e.AddService<sdk::consent::ConsentSdk>(e, ThreadedConsent());

  MainThreadCheck check;
  constexpr int kProviders = 24;
  std::vector<std::unique_ptr<TVKit::Ads::AdMob::GoogleUMPConsent>> providers;
  // A plain int on purpose of the check: it is touched on the main thread only if the delivery
  // rule holds, and a stray increment would be a race ThreadSanitizer can report.
  int dismissed = 0;
  for (int i = 0; i < kProviders; ++i) {
    providers.push_back(std::make_unique<TVKit::Ads::AdMob::GoogleUMPConsent>());
    (void)providers.back()->OnDismissed().Add([&] {
      check.Check();
      ++dismissed;
    });
  }
  // Another thread keeps reading what the SDK shows while the workers change it.
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      (void)consent.Dialog();
      (void)consent.GetConsentStatus();
      (void)consent.CanRequestAds();
    }
  });
  // All 24 providers ask the same service before a single frame has run, so their forms compete
  // for one dialog.
  for (auto& p : providers) p->RequestConsent();
  const bool done = RunUntil(runner, [&] {
    for (auto& p : providers)
      if (p->RequestInFlight()) return false;
    return true;
  });
  // The reader is stopped and joined before the assertion: a failed ASSERT returns from the test,
  // and destroying a thread that is still joinable ends the process.
  stop = true;
  reader.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(check.offMain.load(), 0);
  EXPECT_GE(dismissed, kProviders);
  EXPECT_TRUE(consent.CanRequestAds());
  // Forms replaced by another provider's complete with an error; at least the last one
  // shown was answered.
  int allowed = 0;
  // Counts the providers with no retry armed, which are those whose request ended well.
  for (auto& p : providers) allowed += p->RetryArmed() ? 0 : 1;
  EXPECT_GE(allowed, 1);

  // Privacy options answered on a worker thread, reported on the main one.
  bool privacyDone = false;
  providers[0]->ShowPrivacyOptionsForm([&](const auto&) {
    check.Check();
    privacyDone = true;
  });
  ASSERT_TRUE(RunUntil(runner, [&] { return privacyDone; }));
  EXPECT_EQ(check.offMain.load(), 0);
}

TEST(ConsentThreads, TheGameComponentsObserveEveryStandInOnTheMainThread) {
  engine::Log::SetConsoleEnabled(false);
  sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
  engine::HeadlessRunner runner;
  auto& e = runner.GetEngine();
  e.AddService<engine::Network>();
  e.AddService<engine::Preferences>(std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) /
                                    "consent-threads-prefs.json");
  e.AddService<sdk::consent::ConsentSdk>(e, ThreadedConsent());
  sdk::analytics::FirebaseSettings firebaseSettings;
  firebaseSettings.delivery = sdk::Delivery::FreeRunning;
  firebaseSettings.dependencyLatencySeconds = 0.0005;
  firebaseSettings.fetchLatencySeconds = 0.0005;
  firebaseSettings.remoteValues = {{"k", "v"}};
  auto& firebase = e.AddService<sdk::analytics::Firebase>(e, firebaseSettings);
  sdk::attribution::AppsFlyerSettings afSettings;
  afSettings.delivery = sdk::Delivery::FreeRunning;
  afSettings.conversionLatencySeconds = 0.0005;
  afSettings.conversionData = R"({"af_status":"Non-organic"})";
  e.AddService<sdk::attribution::AppsFlyer>(e, afSettings);

  MainThreadCheck check;
  // Empty until the attribution answer arrives, so the wait below can tell "not yet" from "not
  // organic".
  std::optional<bool> organic;
  (void)TVKit::Ads::GameAppsFlyer::AddOnOrganicResolved([&](bool o) {
    check.Check();
    organic = o;
  });
  auto& scene = runner.GetScene();
  auto* manager = &scene.CreateObject("FirebaseManager").AddComponent<FirebaseManager>();
  auto* ump = &scene.CreateObject("Screen").AddComponent<UMP>();
  scene.CreateObject("AppsFlyer").AddComponent<TVKit::Ads::GameAppsFlyer>();
  // Logged before any frame has run. The end of the test wants them as the first fifty events in
  // this order, so none may be lost or overtaken.
  for (int i = 0; i < 50; ++i) manager->LogEvent("early_" + std::to_string(i));

  int continued = 0;
  // The lambda is a named local because a coroutine reaches its captures through the closure
  // object, which must outlive the task.
  auto continuation = [&]() -> engine::Task {
    check.Check();
    ++continued;
    co_return;
  };
  ump->StartCoroutine(ump->DOGatherConsent(continuation()));
  // The services finish in no fixed order, so the wait asks for every result together. The
  // continuation must have run exactly once.
  ASSERT_TRUE(RunUntil(runner, [&] {
    return continued == 1 && !ump->IsChecking && manager->IsInitialized && organic.has_value() &&
           firebase.Activations() == 1;
  }));
  EXPECT_EQ(check.offMain.load(), 0);
  // The conversion data says "Non-organic", so the resolved value is false.
  EXPECT_EQ(organic, std::optional<bool>(false));
  EXPECT_TRUE(ump->CanRequestAds);
  // Guards the indexing of 0 to 49 below; more events are allowed, since the components may log
  // their own.
  ASSERT_GE(firebase.LoggedEvents().size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(firebase.LoggedEvents()[static_cast<size_t>(i)], "early_" + std::to_string(i));
}

}  // namespace
