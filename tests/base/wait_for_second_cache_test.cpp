/*
 * Checks the shared wait objects that coroutines await and the helpers that run a coroutine
 * without a scene object. The cache hands out one object per duration, so the tests compare
 * addresses as well as seconds. The coroutine tests step a headless engine by a fixed time and
 * count calls to see when a delayed action runs, that it runs once, and what stops it.
 */
#include "base/static/wait_for_second_cache.h"

#include <gtest/gtest.h>

#include <ostream>

#include "base/static/coroutine_handler.h"
#include "base/static/coroutine_utils.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace {

struct Named {
  const char* name;
  const engine::WaitSeconds* wait;
  double seconds;
};
void PrintTo(const Named& n, std::ostream* os) {
  *os << n.name;
}

class WaitForSecondCacheNamed : public ::testing::TestWithParam<Named> {};

TEST_P(WaitForSecondCacheNamed, HasItsDurationAndIsTheCachedWait) {
  EXPECT_DOUBLE_EQ(GetParam().wait->seconds, GetParam().seconds);
  // Looking up the duration must give the named object itself, not an equal copy, so code that
  // uses the name and code that uses the number share one wait.
  EXPECT_EQ(&WaitForSecondCache::GetWFSCache(GetParam().seconds), GetParam().wait);
}

// Turns the field name into the test name and takes the address of the field. The number serves
// both as the expected duration and as the key for the lookup.
#define NAMED(field, s)                   \
  Named {                                 \
#field, &WaitForSecondCache::field, s \
  }
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitForSecondCacheNamed,
    ::testing::Values(NAMED(WAIT_TIME_MINISECOND, 0.01), NAMED(WAIT_TIME_MIN, 0.05),
                      NAMED(WAIT_TIME_ZERO_POINT_ONE, 0.1), NAMED(WAIT_TIME_QUARTER, 0.25),
                      NAMED(WAIT_TIME_ZERO_POINT_THIRTY_FIVE, 0.35), NAMED(WAIT_TIME_HAFT, 0.5),
                      NAMED(WAIT_TIME_ONE, 1), NAMED(WAIT_TIME_ONE_POINT_FIVE, 1.5),
                      NAMED(WAIT_TIME_TWO, 2), NAMED(WAIT_TIME_THREE, 3), NAMED(WAIT_TIME_FOUR, 4),
                      NAMED(WAIT_TIME_FIVE, 5), NAMED(WAIT_TIME_EIGHT, 8)),
    [](const auto& info) { return std::string(info.param.name); });
#undef NAMED

TEST(WaitForSecondCache, SameDurationGivesTheSameWait) {
  EXPECT_EQ(&WaitForSecondCache::GetWFSCache(0.5), &WaitForSecondCache::GetWFSCache(0.5));
  const engine::WaitSeconds& odd = WaitForSecondCache::GetWFSCache(0.7);
  EXPECT_DOUBLE_EQ(odd.seconds, 0.7);
  EXPECT_EQ(&WaitForSecondCache::GetWFSCache(0.7), &odd);
  // Durations are not rounded to a coarse key: a difference of 0.00001 s already gives another
  // wait.
  EXPECT_NE(&WaitForSecondCache::GetWFSCache(0.70001), &odd);
  // Later entries do not move earlier ones.
  for (int i = 1; i < 200; ++i) (void)WaitForSecondCache::GetWFSCache(i * 0.013);
  // Callers keep references into the cache. A container that moved its elements while it grew by
  // these many durations would leave odd dangling.
  EXPECT_EQ(&WaitForSecondCache::GetWFSCache(0.7), &odd);
  EXPECT_DOUBLE_EQ(odd.seconds, 0.7);
}

// The coroutine keeps a reference to done and writes to it after the wait, so the caller's
// variable must outlive the task.
engine::Task WaitCached(double seconds, bool& done) {
  co_await WaitForSecondCache::GetWFSCache(seconds);
  done = true;
}

TEST(WaitForSecondCache, CachedWaitIsAGameTimeWait) {
  engine::HeadlessRunner runner(0.1);
  bool done = false;
  runner.GetEngine().StartStaticTask(WaitCached(0.5, done));
  runner.Frames(4);
  EXPECT_FALSE(done);
  // At time scale 0 the ten frames add no game time and the wait stays at 0.4 s. One more frame at
  // normal scale completes the 0.5 s, whereas a real-time wait would have ended during the pause.
  runner.GetEngine().GetClock().SetTimeScale(0);
  runner.Frames(10);
  EXPECT_FALSE(done);
  runner.GetEngine().GetClock().SetTimeScale(1);
  runner.Frames(1);
  EXPECT_TRUE(done);
}

TEST(CoroutineUtils, DelaySecondsCallsTheActionAfterTheDelay) {
  engine::HeadlessRunner runner(0.25);
  int calls = 0;
  const engine::TaskHandle handle =
      CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds([&] { ++calls; }, 1.5));
  EXPECT_TRUE(handle.Valid());
  runner.Frames(5);  // 1.25 s
  EXPECT_EQ(calls, 0);
  runner.Frames(1);  // 1.5 s
  EXPECT_EQ(calls, 1);
  // Further frames show that the action runs once and does not repeat every 1.5 s.
  runner.Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(runner.GetEngine().Tasks().IsRunning(handle));
}

TEST(CoroutineUtils, StaticCoroutineOutlivesSceneObjectsAndStopsWithItsHandle) {
  engine::HeadlessRunner runner(0.5);
  int calls = 0;
  const engine::TaskHandle kept =
      CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds([&] { ++calls; }, 1));
  const engine::TaskHandle stopped =
      CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds([&] { calls += 10; }, 1));
  // Both tasks are still waiting when the scene is emptied, so the kept one can only finish if it
  // does not depend on a scene object.
  runner.GetScene().UnloadNonPersistent();
  runner.GetEngine().Tasks().Stop(stopped);
  runner.Frames(3);
  // The stopped task would add 10, so its action running would show as 11 and a lost kept task as
  // 0.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(runner.GetEngine().Tasks().IsRunning(kept));
}

TEST(CoroutineUtils, MissingActionIsSkipped) {
  engine::HeadlessRunner runner(0.5);
  const engine::TaskHandle handle =
      CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds(nullptr, 0.5));
  runner.Frames(2);
  // The task must end normally after its delay even though there is nothing to call.
  EXPECT_FALSE(runner.GetEngine().Tasks().IsRunning(handle));
}

TEST(CoroutineHandler, WithoutAnEngineTheTaskIsDroppedWithAWarning) {
  engine::LogCapture logs;
  int calls = 0;
  // No runner exists in this test, so there is no engine to take the task. The zero delay shows
  // that the action is not run on the spot either.
  const engine::TaskHandle handle =
      CoroutineHandler::StartStaticCoroutine(CoroutineUtils::DelaySeconds([&] { ++calls; }, 0));
  EXPECT_FALSE(handle.Valid());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning,
                       "[CoroutineHandler] no engine runs; the task is dropped"),
            1);
}

}  // namespace
