// Many randomised sessions over the real network units and the ad network stand-in with its
// fault settings drawn at random (hanging loads, failures, lost network, duplicate closes,
// closes that never come, with and without the gate's watchdog), while a random player asks
// for ads, banners and leaves and returns. Whatever happens: no request is answered twice,
// the game is frozen only while the gate waits (never past its limit) or a full-screen ad is
// on screen (never past the watchdog's limit when it is on), and once things calm down the
// busy flag is released and every full-screen request was answered or dropped as a
// duplicate, except behind an ad whose close never came.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

constexpr int kSessions = 40;
constexpr double kSessionSeconds = 90;
constexpr double kFrame = 1.0 / 60.0;

struct Faults {
  bool neverAnswerLoads = false;
  double fillRate = 1;
  double loadLatency = 0.5;
  double showDuration = 2;  // < 0: the close never comes
  bool showFails = false;
  bool duplicateCloses = false;
  bool failureAfterClose = false;
  bool watchdog = false;
  bool networkDrops = false;
  float gateDelay = 1;
};

Faults Draw(std::mt19937& rng) {
  auto chance = [&rng](double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; };
  Faults f;
  f.neverAnswerLoads = chance(0.15);
  const double fills[] = {1.0, 0.6, 0.0};
  f.fillRate = fills[std::uniform_int_distribution<>(0, 2)(rng)];
  f.loadLatency = std::uniform_real_distribution<>(0.1, 3.0)(rng);
  f.showDuration = chance(0.2) ? -1 : std::uniform_real_distribution<>(0.5, 4.0)(rng);
  f.showFails = chance(0.15);
  f.duplicateCloses = chance(0.3);
  f.failureAfterClose = chance(0.2);
  f.watchdog = chance(0.5);
  f.networkDrops = chance(0.4);
  f.gateDelay = chance(0.5) ? 0.5f : 1.0f;
  return f;
}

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
  s.initLatencySeconds = 0.2;
  return s;
}

struct Ledger {
  std::vector<int> answers;  // per full-screen request made with ShowAd or ShowMultiAd
  std::vector<int> untilLoaded;
  int appOpenAnswers = 0;
  int twice = 0;
  BoolCallback Track(std::vector<int>& list) {
    list.push_back(0);
    const size_t index = list.size() - 1;
    return [this, &list, index](bool) {
      if (++list[index] > 1) ++twice;
    };
  }
};

struct Session {
  uint32_t seed;
  Faults faults;
  ManagerFixture f;
  Ledger ledger;
  std::mt19937 rng;
  double unexplainedFrozen = 0, maxUnexplainedFrozen = 0;
  double requesting = 0, maxRequesting = 0;
  double frozenWithAd = 0, maxFrozenWithAd = 0;
  bool handedOverNeverClosing = false;
  int answersSeen = 0;

  Session(uint32_t s, const Faults& faults_)
      : seed(s), faults(faults_), f(Options(faults_), SettingsOf(faults_, s)), rng(s * 7919u) {
    f.manager->_adTypeAppOpen = AD_TYPE::INTER_OPEN;
    f.manager->OnClosedOpenAd = [this](bool) { ++ledger.appOpenAnswers; };
    f.manager->OnLoadingSceneLoaded();
  }
  static ManagerOptions Options(const Faults& faults) {
    ManagerOptions o;
    o.scripted = false;
    o.gateDelay = faults.gateDelay;
    o.watchdog = faults.watchdog;
    o.configs = {Config(AD_TYPE::INTER_FORCE, true), Config(AD_TYPE::INTER_OPEN),
                 Config(AD_TYPE::REWARD_ITEM, true), Config(AD_TYPE::BANNER)};
    return o;
  }

  bool FullScreenAdOnScreen() {
    for (const auto& o : f.network.Overlays())
      if (o.kind == sdk::adnetwork::AdOverlay::Kind::FullScreen) return true;
    return false;
  }

  // One frame, with the freeze bookkeeping.
  void Frame() {
    f.runner.Frames(1);
    const bool frozen = f.Frozen();
    const bool ad = FullScreenAdOnScreen();
    if (ad && faults.showDuration < 0) handedOverNeverClosing = true;
    // A request that ends lets the next one start in the same frame: each is timed alone.
    int answered = ledger.appOpenAnswers;
    for (int a : ledger.answers) answered += a;
    if (answered != answersSeen) requesting = 0;
    answersSeen = answered;
    requesting = f.gate->IsRequesting() ? requesting + kFrame : 0;
    frozenWithAd = frozen && ad ? frozenWithAd + kFrame : 0;
    // Between the hand-over and the ad's appearance, and between a close and the after-ad
    // step, a few frames pass through the main-thread queue.
    unexplainedFrozen = frozen && !ad && !f.gate->IsRequesting() ? unexplainedFrozen + kFrame : 0;
    maxRequesting = std::max(maxRequesting, requesting);
    maxFrozenWithAd = std::max(maxFrozenWithAd, frozenWithAd);
    maxUnexplainedFrozen = std::max(maxUnexplainedFrozen, unexplainedFrozen);
  }

  void Act() {
    const AD_TYPE keys[] = {AD_TYPE::INTER_FORCE, AD_TYPE::INTER_OPEN, AD_TYPE::REWARD_ITEM};
    auto key = [&] { return keys[std::uniform_int_distribution<>(0, 2)(rng)]; };
    switch (std::uniform_int_distribution<>(0, 9)(rng)) {
      case 0:
      case 1:
      case 2:
        f.manager->ShowAd(key(), ledger.Track(ledger.answers));
        break;
      case 3: {
        std::vector<AD_TYPE> multi{key(), key(), key()};
        // Each with its own callback, so every one is accounted for.
        for (size_t i = 0; i < multi.size(); ++i) ledger.Track(ledger.answers);
        const size_t base = ledger.answers.size() - multi.size();
        std::vector<BoolCallback> callbacks;
        for (size_t i = 0; i < multi.size(); ++i)
          callbacks.push_back([this, index = base + i](bool) {
            if (++ledger.answers[index] > 1) ++ledger.twice;
          });
        f.manager->ShowAd(multi[0], callbacks[0]);
        f.manager->ShowAd(multi[1], callbacks[1],
                          Main::TorvinAdsManager::_multiAdMinShowDelaySeconds);
        f.manager->ShowAd(multi[2], callbacks[2],
                          Main::TorvinAdsManager::_multiAdMinShowDelaySeconds);
        break;
      }
      case 4:
        f.manager->ShowAdUntilLoaded(AD_TYPE::INTER_FORCE, true, ledger.Track(ledger.untilLoaded));
        break;
      case 5:
        f.manager->ShowBanner(AD_TYPE::BANNER);
        break;
      case 6:
        f.manager->HideBanner(AD_TYPE::BANNER);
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
        f.manager->PreloadAdsWaitShow(key(), nullptr);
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
    const double quiet = handedOverNeverClosing && faults.watchdog ? 260 : 90;
    const double end = f.Now() + quiet;
    while (f.Now() < end) Frame();
  }
};

TEST(AdsManagerInvariant, RandomisedSessionsKeepTheBusyFlagTheFreezeAndTheAnswersSound) {
  int neverClosing = 0, answeredTotal = 0, withWatchdog = 0;
  for (int i = 0; i < kSessions; ++i) {
    const uint32_t seed = 1000u + static_cast<uint32_t>(i);
    std::mt19937 draw(seed);
    const Faults faults = Draw(draw);
    Session s(seed, faults);
    SCOPED_TRACE(::testing::Message()
                 << "seed " << seed << " neverAnswerLoads=" << faults.neverAnswerLoads
                 << " fill=" << faults.fillRate << " showDuration=" << faults.showDuration
                 << " showFails=" << faults.showFails << " duplicateCloses="
                 << faults.duplicateCloses << " failureAfterClose=" << faults.failureAfterClose
                 << " watchdog=" << faults.watchdog << " networkDrops=" << faults.networkDrops);
    s.Run();

    EXPECT_EQ(s.ledger.twice, 0) << "a request was answered twice";
    EXPECT_LE(s.maxRequesting, Main::AdLoadingGate::MaxWaitSeconds + 2 * kFrame);
    // An ad that fails to show reports it a little after the hand-over.
    const double failureDelay = sdk::adnetwork::AdNetworkSettings{}.showFailureDelaySeconds;
    EXPECT_LE(s.maxUnexplainedFrozen, failureDelay + 4 * kFrame)
        << "frozen with no gate wait and no ad up";
    if (faults.watchdog) {
      EXPECT_LE(s.maxFrozenWithAd, Main::AdLoadingGate::MaxPausedSeconds + 2 * kFrame);
    } else if (faults.showDuration >= 0) {
      EXPECT_LE(s.maxFrozenWithAd, faults.showDuration + 0.5);
    }

    int dropped = 0;
    for (const std::string& line : s.f.log.Texts())
      dropped += line.find("trong queue, bỏ qua request trùng.") != std::string::npos;
    int unanswered = 0;
    for (int a : s.ledger.answers) {
      unanswered += a == 0;
      answeredTotal += a;
    }
    const int tries = s.f.log.Count("[ShowAppOpen] TryShowAppOpenOnForeground Done");
    EXPECT_LE(s.ledger.appOpenAnswers, tries);

    if (s.handedOverNeverClosing) {
      // The documented never-answered path: the ad that never closed holds the busy flag,
      // and the requests behind it wait; with the watchdog the game runs again.
      ++neverClosing;
      EXPECT_TRUE(s.f.manager->IsAdBusy());
      if (faults.watchdog) {
        EXPECT_FALSE(s.f.Frozen());
      }
    } else {
      EXPECT_FALSE(s.f.manager->IsAdBusy());
      EXPECT_FALSE(s.f.Frozen());
      EXPECT_TRUE(s.f.manager->PendingRequestTypes().empty());
      // Dropped duplicates include app-open and show-until-loaded requests.
      EXPECT_LE(unanswered, dropped) << "busy=" << s.f.manager->IsAdBusy();
      if (s.ledger.untilLoaded.empty() && tries == 0) {
        EXPECT_EQ(unanswered, dropped);
      }
    }
    withWatchdog += faults.watchdog;
  }
  // The draw covered the interesting paths.
  EXPECT_GT(neverClosing, 0);
  EXPECT_GT(withWatchdog, 0);
  EXPECT_GT(answeredTotal, kSessions);
  RecordProperty("answered", answeredTotal);
  RecordProperty("never_closing_sessions", neverClosing);
  std::printf("sessions %d, answers %d, never-closing %d, with watchdog %d\n", kSessions,
              answeredTotal, neverClosing, withWatchdog);
}

}  // namespace
}  // namespace TVKit::Ads::testing
