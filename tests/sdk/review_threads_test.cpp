// The in-app review stand-in in threaded delivery: its steps end on SDK worker threads while
// another thread reads and clicks the dialog, and the game sees every outcome on the main
// thread only, with no race that ThreadSanitizer can find.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "sdk/review/in_app_review.h"
#include "sdk/review/review_manager.h"

namespace sdk::review {
namespace {

template <typename Done>
bool RunUntil(engine::HeadlessRunner& runner, Done done) {
  for (int i = 0; i < 2'000'000; ++i) {
    if (done()) return true;
    runner.Frames(1);
    std::this_thread::yield();
  }
  return done();
}

TEST(ReviewThreads, FlowsEndOnWorkersAndAreSeenOnTheMainThread) {
  engine::Log::SetConsoleEnabled(false);
  engine::HeadlessRunner runner;
  ReviewSettings s;
  s.delivery = Delivery::FreeRunning;
  s.workerThreads = 4;
  s.requestLatencySeconds = 0.0005;
  s.launchLatencySeconds = 0.0005;
  s.answer = ReviewSettings::Answer::Wait;
  auto& service = runner.GetEngine().AddService<InAppReview>(runner.GetEngine(), s);

  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  std::atomic<bool> stop{false};
  // The player clicks whatever dialog shows, from another thread, as a window system may.
  std::thread player([&] {
    while (!stop.load()) {
      if (service.Dialog()) (void)service.PressDialogButton(ReviewDialogButton::Star3);
      std::this_thread::yield();
    }
  });

  constexpr int kFlows = 32;
  ReviewManager manager;
  std::vector<ReviewOperation<PlayReviewInfo>> requests;
  for (int i = 0; i < kFlows; ++i) requests.push_back(manager.RequestReviewFlow());
  int requested = 0, launched = 0;
  std::vector<ReviewOperation<std::monostate>> launches;
  for (auto& r : requests)
    r.OnCompleted([&](const ReviewOperation<PlayReviewInfo>& op) {
      if (std::this_thread::get_id() != mainThread) ++offMain;
      ++requested;
      launches.push_back(manager.LaunchReviewFlow(op.GetResult()));
      launches.back().OnCompleted([&](const ReviewOperation<std::monostate>&) {
        if (std::this_thread::get_id() != mainThread) ++offMain;
        ++launched;
      });
    });
  EXPECT_TRUE(RunUntil(runner, [&] { return launched == kFlows; }));
  stop = true;
  player.join();

  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(requested, kFlows);
  // One dialog at a time: launches that found one on screen failed, the others were answered.
  int answered = 0, refused = 0;
  for (auto& l : launches) {
    if (l.IsSuccessful()) ++answered;
    if (l.Error() == ReviewErrorCode::ErrorLaunchingFlow) ++refused;
  }
  EXPECT_EQ(answered + refused, kFlows);
  EXPECT_EQ(static_cast<int>(service.Answers().size()), answered);
  EXPECT_GE(answered, 1);
}

}  // namespace
}  // namespace sdk::review
