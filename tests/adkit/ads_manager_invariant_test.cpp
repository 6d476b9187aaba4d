// Many randomised sessions over every unit family the kit builds (native interstitials,
// rewarded and app-open units, native banners and collapsible banners first, then the
// network's), on the real units over the stand-ins as unfriendly as the SDKs: the network
// calls back on its own threads, its full-screen ads pause the application, and both it and
// the native-overlay plug-in draw faults at random (hanging loads, failures, lost network,
// duplicate, late and lost closes, shows that fail). A random player asks for ads and
// banners, closes native ads after a while (or never), and leaves and returns. Whatever
// happens: at most one full-screen ad is up at a time; the game is frozen while a gated one
// is up (until the watchdog gives up) and otherwise only while the gate waits or a close is
// on its way; no request is answered twice; the busy flag is released once things calm down,
// unless a close never came; no reward without a completed rewarded show, none lost after one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

constexpr int kSessions = 40;
constexpr double kSessionSeconds = 90;
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kPlugIn = "com.vandel.vnativeads.OrvoStandIn";
constexpr const char* kWatchdogLine =
    "[AdLoadingGate] Ad không đóng sau 240s, force resume game để tránh đứng game.";

// The families, native ones first, and the keys that stand for them.
struct Family {
  const char* name;
  AD_TYPE key;
  bool fullScreen;
  bool preload;
};
constexpr Family kFamilies[] = {
    {"native interstitial", AD_TYPE::INTER_FORCE_NATIVE, true, false},
    {"native rewarded", AD_TYPE::REWARD_ITEM_NATIVE, true, false},
    {"native app-open", AD_TYPE::OPEN_AD_NATIVE, true, true},
    {"native banner", AD_TYPE::BANNER_NATIVE, false, false},
    {"native collapsible banner", AD_TYPE::BANNER_COLLAPSE_NATIVE, false, false},
    {"network interstitial", AD_TYPE::INTER_FORCE, true, true},
    {"network rewarded", AD_TYPE::REWARD_ITEM, true, true},
    {"network app-open", AD_TYPE::OPEN_AD, true, false},
    {"network banner", AD_TYPE::BANNER, false, false},
    {"network collapsible banner", AD_TYPE::BANNER_COLLAPSE, false, false},
};
constexpr size_t kFamilyCount = std::size(kFamilies);

struct Faults {
  bool neverAnswerLoads = false;
  double fillRate = 1;
  double loadLatency = 0.5;
  double showDuration = 2;        // network ads; < 0: stays until closed, which never happens
  double nativeShowDuration = 2;  // the player closes a native one after this; < 0: never
  bool showFails = false;
  bool duplicateCloses = false;  // both SDKs
  bool failureAfterClose = false;
  double lateClose = 0;     // the network's close comes this long after the ad went
  bool lostCloses = false;  // both SDKs: the close never comes
  bool nativeFill = true;
  bool rewardEarned = true;
  bool networkDrops = false;
  float gateDelay = 1;

  [[nodiscard]] std::string Names() const {
    std::string n;
    auto add = [&n](bool on, const char* name) {
      if (on) n += (n.empty() ? "" : "+") + std::string(name);
    };
    add(neverAnswerLoads, "hanging-loads");
    add(fillRate < 1, "poor-fill");
    add(!nativeFill, "no-native-fill");
    add(showDuration < 0, "network-never-closes");
    add(nativeShowDuration < 0, "native-never-closed");
    add(showFails, "show-fails");
    add(duplicateCloses, "duplicate-closes");
    add(failureAfterClose, "failure-after-close");
    add(lateClose > 0, "late-closes");
    add(lostCloses, "lost-closes");
    add(!rewardEarned, "no-reward");
    add(networkDrops, "network-drops");
    return n.empty() ? "calm" : n;
  }
};

Faults Draw(std::mt19937& rng) {
  auto chance = [&rng](double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; };
  auto between = [&rng](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
  Faults f;
  f.neverAnswerLoads = chance(0.1);
  const double fills[] = {1.0, 1.0, 0.6, 0.0};
  f.fillRate = fills[std::uniform_int_distribution<>(0, 3)(rng)];
  f.loadLatency = between(0.1, 3.0);
  f.showDuration = chance(0.1) ? -1 : between(0.5, 4.0);
  f.nativeShowDuration = chance(0.1) ? -1 : between(0.5, 4.0);
  f.showFails = chance(0.1);
  f.duplicateCloses = chance(0.3);
  f.failureAfterClose = chance(0.2);
  f.lateClose = chance(0.25) ? between(0.5, 6.0) : 0;
  f.lostCloses = chance(0.1);
  f.nativeFill = !chance(0.1);
  f.rewardEarned = !chance(0.2);
  f.networkDrops = chance(0.3);
  f.gateDelay = chance(0.5) ? 0.5f : 1.0f;
  return f;
}

// Realistic by default: the SDK's threads (paced by the fixed-step clock) and the pause of
// the application while a full-screen ad is up.
sdk::adnetwork::AdNetworkSettings SettingsOf(const Faults& f, uint32_t seed) {
  sdk::adnetwork::AdNetworkSettings s;
  s.seed = seed;
  s.neverAnswerLoads = f.neverAnswerLoads;
  s.fillRate = f.fillRate;
  s.loadLatencySeconds = f.loadLatency;
  s.showDurationSeconds = f.showDuration;
  s.showFails = f.showFails;
  s.duplicateCloseEvents = f.duplicateCloses;
  s.failureAfterClose = f.failureAfterClose;
  s.lateCloseSeconds = f.lateClose;
  s.closeNeverReported = f.lostCloses;
  s.rewardEarned = f.rewardEarned;
  s.initLatencySeconds = 0.2;
  return s;
}

// Answers per request, and per family.
struct Ledger {
  struct Request {
    size_t family;
    int answers = 0;
    int trueAnswers = 0;
    bool untilLoaded = false;
  };
  std::vector<Request> requests;
  int appOpenAnswers = 0;
  int twice = 0;
  BoolCallback Track(size_t family, bool untilLoaded = false) {
    requests.push_back({family, 0, 0, untilLoaded});
    const size_t index = requests.size() - 1;
    return [this, index](bool value) {
      Request& r = requests[index];
      if (++r.answers > 1) ++twice;
      r.trueAnswers += value;
    };
  }
};

struct Figures {
  int sessions = 0, requests = 0, answers = 0;
  std::map<std::string, int> faults;
};

struct Session {
  uint32_t seed;
  Faults faults;
  ManagerFixture f;
  sdk::java::IJavaBridge& bridge;
  Ledger ledger;
  std::mt19937 rng;
  std::map<size_t, int> bannerShows;       // family -> ShowBanner calls
  std::map<int, double> nativeShownSince;  // plug-in overlay index -> when it came up
  int nativeFullScreenShows = 0, nativeFullScreenCloses = 0;
  int rewardedOverlaysGone = 0;
  bool rewardedOverlayUp = false;
  int twoUp = 0, upNotFrozen = 0;
  double unexplainedFrozen = 0, maxUnexplainedFrozen = 0;
  double requesting = 0, maxRequesting = 0;
  double frozenWithAd = 0, maxFrozenWithAd = 0;
  bool neverClosing = false;
  int answersSeen = 0;

  Session(uint32_t s, const Faults& faults_)
      : seed(s),
        faults(faults_),
        f(Options(faults_), SettingsOf(faults_, s)),
        bridge(sdk::java::JavaBridge::Get()),
        rng(s * 7919u) {
    // The fixture's bridge is a new one, the plug-in's settings its defaults.
    bridge.CallStaticMethod(kPlugIn, "setFill", faults.nativeFill);
    bridge.CallStaticMethod(kPlugIn, "setCloseFaults", faults.duplicateCloses, int64_t{0},
                            faults.lostCloses);
    f.manager->OnClosedOpenAd = [this](bool) { ++ledger.appOpenAnswers; };
    f.manager->OnLoadingSceneLoaded();
  }
  ~Session() { bridge.CallStaticMethod<bool>(kPlugIn, "awaitIdle"); }

  static ManagerOptions Options(const Faults& faults) {
    ManagerOptions o;
    o.scripted = false;
    o.gateDelay = faults.gateDelay;
    o.watchdog = true;  // as the game's data has it
    for (const Family& family : kFamilies) o.configs.push_back(Config(family.key, family.preload));
    return o;
  }

  // The native full-screen overlays on screen now, by plug-in index.
  std::vector<int> NativeFullScreenUp() {
    std::vector<int> up;
    const int count =
        bridge.CallStaticMethod<int32_t>(kPlugIn, "overlayCount").As<int32_t>().value_or(0);
    for (int i = 0; i < count; ++i) {
      const sdk::java::JavaValue args[] = {int32_t{i}};
      auto overlay = bridge
                         .CallStatic(kPlugIn, "overlay",
                                     sdk::java::JavaReturn::Object("java.lang.Object"), args)
                         .Object();
      const bool shown = bridge.CallMethod<bool>(overlay, "isShown").As<bool>().value_or(false);
      const std::string quit =
          bridge.CallMethod<std::string>(overlay, "getQuitType").As<std::string>().value_or("");
      if (shown && quit.rfind("inter", 0) == 0) up.push_back(i);
    }
    return up;
  }

  // One frame: the plug-in's worker has answered what it was given (as the monkey waits for
  // it), the player closes native ads that were up long enough, and the bookkeeping.
  void Frame() {
    bridge.CallStaticMethod<bool>(kPlugIn, "awaitIdle");
    f.runner.Frames(1);
    const std::vector<int> native = NativeFullScreenUp();
    for (int index : native)
      if (nativeShownSince.emplace(index, f.Now()).second) ++nativeFullScreenShows;
    for (auto it = nativeShownSince.begin(); it != nativeShownSince.end();) {
      const bool up = std::find(native.begin(), native.end(), it->first) != native.end();
      if (!up) {
        it = nativeShownSince.erase(it);
        continue;
      }
      if (faults.nativeShowDuration >= 0 && f.Now() - it->second >= faults.nativeShowDuration) {
        bridge.CallStaticMethod(kPlugIn, "close", int32_t{it->first});
        ++nativeFullScreenCloses;
      }
      ++it;
    }
    int network = 0;
    bool rewarded = false;
    for (const auto& o : f.network.Overlays())
      if (o.kind == sdk::adnetwork::AdOverlay::Kind::FullScreen) {
        ++network;
        rewarded = rewarded || o.format == "Rewarded";
      }
    if (rewardedOverlayUp && !rewarded) ++rewardedOverlaysGone;
    rewardedOverlayUp = rewarded;
    const int up = network + static_cast<int>(native.size());
    twoUp += up > 1;
    const bool ad = up > 0;
    if (ad && (faults.showDuration < 0 || faults.nativeShowDuration < 0 || faults.lostCloses))
      neverClosing = true;
    const bool frozen = f.Frozen();
    const bool watchdogFired = f.log.Count(kWatchdogLine) > 0;
    // A network ad shown as soon as loaded leaves the game running (the launch's first ad
    // over the loading bar); every other ad keeps it frozen until its close, or until the
    // watchdog gives up.
    bool networkUntilLoaded = false;
    for (const auto& r : ledger.requests)
      networkUntilLoaded |= r.untilLoaded && r.answers == 0 && r.family >= 5;
    upNotFrozen += ad && !frozen && !networkUntilLoaded && !watchdogFired;
    // A request that ends lets the next one start in the same frame: each is timed alone.
    int answered = ledger.appOpenAnswers;
    for (const auto& r : ledger.requests) answered += r.answers;
    if (answered != answersSeen) requesting = 0;
    answersSeen = answered;
    requesting = f.gate->IsRequesting() ? requesting + kFrame : 0;
    frozenWithAd = frozen && ad ? frozenWithAd + kFrame : 0;
    unexplainedFrozen = frozen && !ad && !f.gate->IsRequesting() ? unexplainedFrozen + kFrame : 0;
    maxRequesting = std::max(maxRequesting, requesting);
    maxFrozenWithAd = std::max(maxFrozenWithAd, frozenWithAd);
    maxUnexplainedFrozen = std::max(maxUnexplainedFrozen, unexplainedFrozen);
  }

  size_t AnyFamily(bool fullScreen) {
    for (;;) {
      const size_t i = std::uniform_int_distribution<size_t>(0, kFamilyCount - 1)(rng);
      if (kFamilies[i].fullScreen == fullScreen) return i;
    }
  }

  void Act() {
    switch (std::uniform_int_distribution<>(0, 9)(rng)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const size_t family = AnyFamily(true);
        f.manager->ShowAd(kFamilies[family].key, ledger.Track(family));
        break;
      }
      case 4: {
        // Full-screen units and collapsible banners alike.
        size_t family = AnyFamily(std::uniform_int_distribution<>(0, 2)(rng) > 0);
        if (!kFamilies[family].fullScreen)
          family = std::uniform_int_distribution<>(0, 1)(rng) ? 4 : 9;
        f.manager->ShowAdUntilLoaded(kFamilies[family].key, true, ledger.Track(family, true));
        break;
      }
      case 5: {
        const size_t family = AnyFamily(false);
        f.manager->ShowBanner(kFamilies[family].key);
        ++bannerShows[family];
        break;
      }
      case 6:
        f.manager->HideBanner(kFamilies[AnyFamily(false)].key);
        break;
      case 7:
        f.runner.Pause(true);
        f.runner.Pause(false);
        break;
      case 8:
        if (faults.networkDrops)
          f.reachability.SetReachability(
              f.reachability.IsReachable()
                  ? engine::NetworkReachability::NotReachable
                  : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        break;
      default:
        f.manager->PreloadAdsWaitShow(kFamilies[AnyFamily(true)].key, nullptr);
        break;
    }
  }

  void Run() {
    double nextAction = 0.5;
    while (f.Now() < kSessionSeconds) {
      if (f.Now() >= nextAction) {
        Act();
        nextAction = f.Now() + std::uniform_real_distribution<>(0.2, 4.0)(rng);
      }
      Frame();
    }
    // Calm: the network comes back and the player stops asking.
    f.reachability.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    const double end = f.Now() + (neverClosing ? 260 : 90);
    while (f.Now() < end) Frame();
  }
};

TEST(AdsManagerInvariant, RandomisedSessionsOverEveryUnitFamilyKeepTheAdsSound) {
  std::vector<Figures> figures(kFamilyCount);
  int neverClosing = 0;
  for (int i = 0; i < kSessions; ++i) {
    const uint32_t seed = 1000u + static_cast<uint32_t>(i);
    std::mt19937 draw(seed);
    const Faults faults = Draw(draw);
    Session s(seed, faults);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " faults " << faults.Names()
                                      << " lateClose=" << faults.lateClose);
    s.Run();

    EXPECT_EQ(s.ledger.twice, 0) << "a request was answered twice";
    EXPECT_EQ(s.twoUp, 0) << "frames with two full-screen ads up";
    EXPECT_EQ(s.upNotFrozen, 0) << "frames with an ad up over a running game";
    EXPECT_LE(s.maxRequesting, Main::AdLoadingGate::MaxWaitSeconds + 2 * kFrame);
    EXPECT_LE(s.maxFrozenWithAd, Main::AdLoadingGate::MaxPausedSeconds + 2 * kFrame);
    // Frozen with nothing up: an ad failing to show says so a little after the hand-over, a
    // late close comes that much after the ad went, a lost one never (the watchdog's limit).
    const double failureDelay = sdk::adnetwork::AdNetworkSettings{}.showFailureDelaySeconds;
    const double closeWait = faults.lostCloses ? Main::AdLoadingGate::MaxPausedSeconds
                                               : std::max(failureDelay, faults.lateClose);
    EXPECT_LE(s.maxUnexplainedFrozen, closeWait + 4 * kFrame)
        << "frozen with no gate wait and no ad up";

    // Rewards: none without a completed rewarded show; with one that closed, none lost.
    int networkRewards = 0, nativeRewards = 0;
    for (const auto& r : s.ledger.requests) {
      Figures& fig = figures[r.family];
      ++fig.requests;
      fig.answers += r.answers;
      if (kFamilies[r.family].key == AD_TYPE::REWARD_ITEM) networkRewards += r.trueAnswers;
      if (kFamilies[r.family].key == AD_TYPE::REWARD_ITEM_NATIVE) nativeRewards += r.trueAnswers;
    }
    const bool rewardPossible =
        faults.rewardEarned && !faults.showFails &&
        faults.showDuration > sdk::adnetwork::AdNetworkSettings{}.rewardDelaySeconds;
    if (!rewardPossible) {
      EXPECT_EQ(networkRewards, 0) << "a reward without a completed rewarded show";
    }
    EXPECT_LE(networkRewards, s.rewardedOverlaysGone);
    if (rewardPossible && !faults.lostCloses) {
      EXPECT_EQ(networkRewards, s.rewardedOverlaysGone) << "a reward lost after its show";
    }
    EXPECT_LE(nativeRewards, s.nativeFullScreenShows);

    const int tries = s.f.log.Count("[ShowAppOpen] TryShowAppOpenOnForeground Done");
    EXPECT_LE(s.ledger.appOpenAnswers, tries);
    if (s.neverClosing) {
      // A close that never came holds the busy flag; the watchdog runs the game again.
      ++neverClosing;
      EXPECT_FALSE(s.f.Frozen());
    } else {
      EXPECT_FALSE(s.f.manager->IsAdBusy()) << "the busy flag was never released";
      EXPECT_FALSE(s.f.Frozen());
      EXPECT_TRUE(s.f.manager->PendingRequestTypes().empty());
    }
    for (size_t family = 0; family < kFamilyCount; ++family) {
      bool used = s.bannerShows.count(family) > 0;
      figures[family].requests += used ? s.bannerShows[family] : 0;
      for (const auto& r : s.ledger.requests) used |= r.family == family;
      if (!used) continue;
      ++figures[family].sessions;
      ++figures[family].faults[faults.Names()];
    }
  }
  // Banner requests are ShowBanner calls, which nothing answers.
  std::printf("%-28s %8s %8s %8s  faults drawn\n", "family", "sessions", "requests", "answers");
  int answeredTotal = 0;
  for (size_t family = 0; family < kFamilyCount; ++family) {
    const Figures& fig = figures[family];
    std::string faultsDrawn;
    for (const auto& [name, count] : fig.faults)
      faultsDrawn += (faultsDrawn.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    std::printf("%-28s %8d %8d %8d  %s\n", kFamilies[family].name, fig.sessions, fig.requests,
                fig.answers, faultsDrawn.c_str());
    answeredTotal += fig.answers;
    if (kFamilies[family].fullScreen || family == 4 || family == 9) {
      EXPECT_GT(fig.answers, 0) << kFamilies[family].name << " was never answered";
    }
  }
  std::printf("sessions %d, answers %d, sessions with a close that never came %d\n", kSessions,
              answeredTotal, neverClosing);
  EXPECT_GT(neverClosing, 0);
}

}  // namespace
}  // namespace TVKit::Ads::testing
