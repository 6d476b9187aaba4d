// The ads manager over the ad network stand-in in threaded delivery: loads, closes,
// failures and paid events arrive on SDK worker threads (with duplicate closes and failures
// after closes); every answer must come on the main thread, once, and the queue must drain.
#include <gtest/gtest.h>

#include <thread>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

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
  return s;
}

TEST(AdsManagerThreads, AnswersComeOnceOnTheMainThreadAndTheQueueDrains) {
  ManagerOptions o;
  o.scripted = false;
  o.gateDelay = 0.05f;
  o.initialize = false;
  o.configs = {Config(AD_TYPE::INTER_FORCE, true), Config(AD_TYPE::INTER_OPEN, true),
               Config(AD_TYPE::REWARD_ITEM, true)};
  ManagerFixture f(o, Threaded());
  f.manager->Initialize();
  auto spin = [&f](const std::function<bool()>& done) {
    for (int i = 0; i < 2'000'000 && !done(); ++i) {
      f.runner.Frames(1);
      std::this_thread::yield();
    }
    return done();
  };
  ASSERT_TRUE(spin([&] { return f.manager->Initialized(); }));

  const std::thread::id mainThread = std::this_thread::get_id();
  int offMain = 0, twice = 0, answered = 0;
  std::vector<int> counts(30, 0);
  const AD_TYPE keys[] = {AD_TYPE::INTER_FORCE, AD_TYPE::INTER_OPEN, AD_TYPE::REWARD_ITEM};
  for (size_t i = 0; i < counts.size(); ++i) {
    f.manager->ShowAd(keys[i % 3], [&, i](bool) {
      if (std::this_thread::get_id() != mainThread) ++offMain;
      if (++counts[i] > 1) ++twice;
      ++answered;
    });
    f.runner.Frames(static_cast<int>(i % 4));
  }
  int dropped = 0;
  ASSERT_TRUE(spin([&] {
    dropped = 0;
    for (const std::string& line : f.log.Texts())
      dropped += line.find("bỏ qua request trùng.") != std::string::npos;
    return answered + dropped == static_cast<int>(counts.size()) && !f.manager->IsAdBusy();
  }));
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_TRUE(f.manager->PendingRequestTypes().empty());
  EXPECT_FALSE(f.Frozen());
}

}  // namespace
}  // namespace TVKit::Ads::testing
