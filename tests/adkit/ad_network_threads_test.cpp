// The ad network stand-in in threaded delivery: loads, shows, closes, failures, rewards and
// paid events arrive on SDK worker threads; every kit callback must be observed on the
// main thread, and ThreadSanitizer must find no race.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "adkit/admob/google_ads_banner.h"
#include "adkit/admob/google_ads_interstitial.h"
#include "adkit/admob/google_ads_mediation.h"
#include "adkit/admob/google_ads_rewarded_video.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "sdk/adnetwork/ad_network.h"

namespace TVKit::Ads {
namespace {

// Tallies of what the callbacks saw. The plain ints rely on callbacks running on the main thread;
// offMain is atomic because it is bumped precisely when they do not. Construct it on the test's
// own thread, since that id becomes the reference.
struct Observed {
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  int loaded = 0, loadFailed = 0, closed = 0, callbacks = 0, rewarded = 0, failed = 0, paid = 0;
  void Check() {
    if (std::this_thread::get_id() != mainThread) ++offMain;
  }
};

// Settings that make events from many units overlap on four workers. Duplicate closes and failures
// after a close are switched on deliberately: the tests expect the kit to fold them into one close
// per show. A fill rate below 1 gives both load outcomes.
sdk::adnetwork::AdNetworkSettings Threaded() {
  sdk::adnetwork::AdNetworkSettings s;
  s.delivery = sdk::adnetwork::AdNetworkSettings::Delivery::FreeRunning;
  s.workerThreads = 4;
  s.initLatencySeconds = 0;
  s.loadLatencySeconds = 0.0005;
  s.fillRate = 0.8;
  s.showDurationSeconds = 0.002;
  s.rewardDelaySeconds = 0.0005;
  s.paidDelaySeconds = 0.001;
  s.duplicateCloseEvents = true;
  s.failureAfterClose = true;
  s.bannerRefreshSeconds = 0.001;
  return s;
}

// Runs frames until `done` holds, yielding so the workers get processor time. The bound is a
// number of frames, not a time, and turns a lost event into a failed test instead of a hang. The
// last call looks once more after the final frame. `done` runs before each frame, so it may carry
// side effects.
template <typename Done>
bool RunUntil(engine::HeadlessRunner& runner, Done done) {
  for (int i = 0; i < 3'000'000; ++i) {
    if (done()) return true;
    runner.Frames(1);
    std::this_thread::yield();
  }
  return done();
}

TEST(AdNetworkThreads, EveryCallbackIsObservedOnTheMainThread) {
  engine::Log::SetConsoleEnabled(false);
  engine::HeadlessRunner runner;
  auto& network =
      runner.GetEngine().AddService<sdk::adnetwork::AdNetwork>(runner.GetEngine(), Threaded());
  runner.GetEngine().AddService<engine::Network>();
  Observed seen;
  const HandlerId paidId =
      AdMob::GoogleAdsMediation::OnPaidInfo().Add([&](const AdMob::AdPaidInfo&) {
        seen.Check();
        ++seen.paid;
      });

  constexpr int kUnits = 40;
  constexpr int kRounds = 5;
  std::vector<std::unique_ptr<AdMob::GoogleAdsInterstitial>> inters;
  std::vector<std::unique_ptr<AdMob::GoogleAdsRewardedVideo>> rewardeds;
  for (int i = 0; i < kUnits; ++i) {
    inters.push_back(std::make_unique<AdMob::GoogleAdsInterstitial>("inter-" + std::to_string(i)));
    rewardeds.push_back(std::make_unique<AdMob::GoogleAdsRewardedVideo>("rv-" + std::to_string(i)));
    // Generic because the two unit classes are hooked alike. The handlers refer to `seen`, so the
    // units must be gone before it is.
    auto hook = [&seen](auto& unit) {
      (void)unit.OnLoadSucceed().Add([&seen] {
        seen.Check();
        ++seen.loaded;
      });
      (void)unit.OnLoadFailed().Add([&seen] {
        seen.Check();
        ++seen.loadFailed;
      });
      (void)unit.OnClosed().Add([&seen] {
        seen.Check();
        ++seen.closed;
      });
    };
    hook(*inters.back());
    hook(*rewardeds.back());
  }

  int shows = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The tallies grow over all rounds, so each round measures from its own start. It waits for
    // exactly 80 answers, one per unit; a surplus answer would overshoot the equality.
    const int answeredBefore = seen.loaded + seen.loadFailed;
    for (int i = 0; i < kUnits; ++i) {
      inters[i]->Load();
      rewardeds[i]->Load();
    }
    ASSERT_TRUE(RunUntil(
        runner, [&] { return seen.loaded + seen.loadFailed - answeredBefore == 2 * kUnits; }));
    const int closedBefore = seen.closed;
    int showsThisRound = 0;
    for (int i = 0; i < kUnits; ++i) {
      if (inters[i]->IsReady()) {
        ++showsThisRound;
        inters[i]->Show([&seen](bool) {
          seen.Check();
          ++seen.callbacks;
        });
      }
      if (rewardeds[i]->IsReady()) {
        ++showsThisRound;
        // Exactly one of the two callbacks is expected per show; the sum checked at the end
        // depends on it.
        rewardeds[i]->Show(
            [&seen] {
              seen.Check();
              ++seen.rewarded;
            },
            [&seen] {
              seen.Check();
              ++seen.failed;
            });
      }
    }
    shows += showsThisRound;
    // Waiting for every close leaves no show open when the next round loads. A duplicate close
    // arriving later is still caught by the total at the end.
    ASSERT_TRUE(RunUntil(runner, [&] { return seen.closed - closedBefore == showsThisRound; }));
  }
  // Let the paid reports that follow the closes arrive.
  ASSERT_TRUE(RunUntil(runner, [&] { return seen.paid >= shows; }));

  // Banners refreshing on the workers while the main thread shows and hides them.
  std::vector<std::unique_ptr<AdMob::GoogleAdsBanner>> banners;
  int bannerLoads = 0;
  for (int i = 0; i < 8; ++i) {
    banners.push_back(std::make_unique<AdMob::GoogleAdsBanner>(
        "banner-" + std::to_string(i), sdk::adnetwork::AdSize::Banner(),
        sdk::adnetwork::AdPosition::Bottom, i % 2 == 0));
    (void)banners.back()->OnLoadSucceed().Add([&] {
      seen.Check();
      ++bannerLoads;
    });
    banners.back()->Load();
  }
  // The predicate itself flips every banner's visibility once per frame. Eight Load calls alone
  // cannot give 100 successes, so the wait lasts through many repeated loads.
  ASSERT_TRUE(RunUntil(runner, [&] {
    for (auto& b : banners) b->IsShowed() ? b->Hide() : b->Show();
    return bannerLoads >= 100;
  }));
  (void)network.Overlays();
  banners.clear();  // destroyed while refreshes are still under way

  ::testing::Test::RecordProperty("shows", shows);
  ::testing::Test::RecordProperty("loads", network.LoadRequests());
  ::testing::Test::RecordProperty("paid", seen.paid);
  ::testing::Test::RecordProperty("bannerLoads", bannerLoads);
  EXPECT_EQ(seen.offMain.load(), 0);
  // The bound is 200 of the 400 loads; a fill rate of 0.8 gives about 320 shows and 80 failures,
  // so chance will hardly break either check.
  EXPECT_GT(shows, 2 * kUnits * kRounds / 2);  // most loads filled
  EXPECT_GT(seen.loadFailed, 0);               // and some did not
  EXPECT_EQ(seen.closed, shows);               // duplicate closes and late failures folded
  EXPECT_EQ(seen.callbacks + seen.rewarded + seen.failed, shows);
  EXPECT_GT(seen.rewarded, 0);
  EXPECT_GE(network.LoadRequests(), 2 * kUnits * kRounds);
  // `seen` is declared after the runner and so is destroyed before it. No handler referring to it
  // may remain while the engine shuts down, hence this removal and the clearing of the units
  // below.
  AdMob::GoogleAdsMediation::OnPaidInfo().Remove(paidId);
  // Units go first, then the engine stops the SDK's workers with events still in flight.
  for (int i = 0; i < kUnits; ++i) {
    inters[i]->Load();
    rewardeds[i]->Load();
  }
  inters.clear();
  rewardeds.clear();
}

TEST(AdNetworkThreads, ReloadingWrapperRetriesOnTheMainThread) {
  engine::Log::SetConsoleEnabled(false);
  engine::HeadlessRunner runner;
  auto s = Threaded();
  // Only about 15 of the 50 first loads succeed at this rate. The test calls Load once per unit,
  // so the rest can succeed only through the wrapper's own retries.
  s.fillRate = 0.3;
  runner.GetEngine().AddService<sdk::adnetwork::AdNetwork>(runner.GetEngine(), s);
  runner.GetEngine().AddService<engine::Network>();
  Observed seen;
  std::vector<std::unique_ptr<Torvin::TorvinAdsInterstitial>> units;
  for (int i = 0; i < 50; ++i) {
    units.push_back(std::make_unique<Torvin::TorvinAdsInterstitial>(
        std::make_shared<AdMob::GoogleAdsInterstitial>("w-" + std::to_string(i)), 0.05f));
    (void)units.back()->OnLoadSucceed().Add([&] {
      seen.Check();
      ++seen.loaded;
    });
    (void)units.back()->OnLoadFailed().Add([&] {
      seen.Check();
      ++seen.loadFailed;
    });
    units.back()->Load();
  }
  // One success per unit; a wrapper that kept loading after its success could push the count past
  // 50 and fail the wait.
  ASSERT_TRUE(RunUntil(runner, [&] { return seen.loaded == 50; }));
  EXPECT_GT(seen.loadFailed, 0);
  EXPECT_EQ(seen.offMain.load(), 0);
}

}  // namespace
}  // namespace TVKit::Ads
