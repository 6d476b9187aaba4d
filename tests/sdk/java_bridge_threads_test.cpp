/*
 * Puts load on the in-process bridge from several threads at once. One test floods the worker's
 * queue while it waits; the other sends clicks to the plug-in from four threads while the main
 * thread runs frames and counts the reports. A report takes two steps, through the plug-in's
 * worker and then through a frame, so the counts are read only after AwaitPlugIn followed by a
 * frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "nativeads/native_overlay.h"
#include "sdk/java/inproc/standin_worker.h"
#include "sdk/java/java_bridge.h"

namespace {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOverlay;

constexpr const char* kControl = "com.vandel.vnativeads.OrvoStandIn";

// Waits until the plug-in has no work left. Its reports may still be queued for the main thread,
// so callers run a frame afterwards.
void AwaitPlugIn() {
  ASSERT_EQ(sdk::java::JavaBridge::Get().CallStaticMethod<bool>(kControl, "awaitIdle").As<bool>(),
            true);
}

// Tasks posted from other threads while the worker waits for a later one to fall due grow
// the queue under the wait; each runs once.
TEST(JavaBridgeThreads, TheWorkerRunsEveryTaskPostedWhileItWaits) {
  sdk::java::inproc::StandInWorker worker;
  std::atomic<int> ran{0};
  // Due first, so the worker is already waiting for it while the others, due 150 ms after their
  // posting, pile up.
  worker.Post(std::chrono::milliseconds(100), [&] { ++ran; });
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i) worker.Post(std::chrono::milliseconds(150), [&] { ++ran; });
    });
  // Everything must be posted before the wait for idle, or an early idle moment could end it too
  // soon.
  for (auto& p : posters) p.join();
  ASSERT_TRUE(worker.AwaitIdle());
  // The first task plus 4 threads times 500 tasks: 1 + 2000 = 2001.
  EXPECT_EQ(ran.load(), 2001);
}

// Several threads press the ad while the main thread runs frames and finally destroys the
// overlay: every report reaches the main thread, none after the destroy.
TEST(JavaBridgeThreads, ReportsFromTheWorkerReachTheMainThreadWhileOthersCallIn) {
  sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
  auto& bridge = sdk::java::JavaBridge::Get();
  engine::HeadlessRunner runner;
  std::shared_ptr<NativeOverlay> overlay;
  int loads = 0;
  NativeOverlay::Load("unit", 30,
                      [&](std::shared_ptr<NativeOverlay> o, std::optional<LoadAdError>) {
                        ++loads;
                        // The callback also runs for reloads, so only the first overlay is kept
                        // while loads goes on counting.
                        if (!overlay) overlay = std::move(o);
                      });
  AwaitPlugIn();
  runner.Frames(1);
  ASSERT_TRUE(overlay);
  int clicks = 0;
  const auto mainThread = std::this_thread::get_id();
  // Not atomic, and neither is clicks: both are written on the main thread only, as long as the
  // reports arrive where they should.
  bool offMain = false;
  overlay->OnClicked.Add([&] {
    ++clicks;
    offMain = offMain || std::this_thread::get_id() != mainThread;
  });

  constexpr int kThreads = 4, kPresses = 50;
  // Lets the main thread run frames for as long as any presser is busy, so that reports are
  // delivered while new clicks come in.
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPresses; ++i) bridge.CallStaticMethod(kControl, "click", int32_t{0});
      --running;
    });
  }
  while (running.load() > 0) runner.Frames(1);
  for (auto& t : threads) t.join();
  AwaitPlugIn();
  runner.Frames(1);
  EXPECT_EQ(clicks, kThreads * kPresses);
  // One initial load and one reload for each of the 4 * 50 = 200 clicks makes 201.
  EXPECT_EQ(loads, 1 + kThreads * kPresses) << "every click reloads";
  EXPECT_FALSE(offMain);

  overlay->Destroy();
  // A press from another thread after the destroy; even with the worker drained and a frame run,
  // the count must stay at 200.
  std::thread late([&] { bridge.CallStaticMethod(kControl, "click", int32_t{0}); });
  late.join();
  AwaitPlugIn();
  runner.Frames(1);
  EXPECT_EQ(clicks, kThreads * kPresses);
}

}  // namespace
