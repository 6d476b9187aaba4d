/*
 * Checks coroutine tasks: when each kind of wait resumes, how awaiting another task works, and
 * what ends a task early. A task is started through a component, runs at once up to its first
 * co_await, and is then resumed by the engine as the runner steps frames. Tasks report through
 * references to variables of the test, so those must stay alive as long as the task may run. The
 * expected counts therefore include the part that ran before any frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// An empty component is enough here, because a coroutine only needs an owner whose life it can
// follow.
struct Host : Cloneable<Host> {};

Task WaitGame(double seconds, bool& done) {
  co_await WaitSeconds{seconds};
  done = true;
}

Task WaitReal(double seconds, bool& done) {
  co_await WaitRealSeconds{seconds};
  done = true;
}

TEST(Task, GameSecondsStallAtTimeScaleZeroRealSecondsDoNot) {
  HeadlessRunner runner;
  auto& host = runner.GetScene().CreateObject("Host").AddComponent<Host>();
  runner.GetEngine().GetClock().SetTimeScale(0);
  bool game = false, real = false;
  host.StartCoroutine(WaitGame(0.5, game));
  host.StartCoroutine(WaitReal(0.5, real));
  // Two real seconds pass while game time stands still, so only the real wait of 0.5 can end. The
  // game wait keeps its full half second and ends once the scale is back at 1.
  runner.RunSeconds(2);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  runner.GetEngine().GetClock().SetTimeScale(1);
  runner.RunSeconds(0.5);
  EXPECT_TRUE(game);
}

Task CountFrames(std::vector<int64_t>& frames, const Clock& clock) {
  frames.push_back(clock.FrameCount());
  co_await NextFrame{};
  frames.push_back(clock.FrameCount());
  co_await WaitFrames{3};
  frames.push_back(clock.FrameCount());
  co_await WaitSeconds{0.5};  // exactly 30 fixed steps
  frames.push_back(clock.FrameCount());
}

TEST(Task, WaitsResumeOnTheExpectedFrames) {
  HeadlessRunner runner;
  runner.Frames(1);
  auto& host = runner.GetScene().CreateObject("Host").AddComponent<Host>();
  std::vector<int64_t> frames;
  host.StartCoroutine(CountFrames(frames, runner.GetEngine().GetClock()));
  runner.Frames(40);
  // The first entry is 1 because the task starts at once, after one frame has run. The waits then
  // add 1, 3 and 30 frames, giving 2, 5 and 35.
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 5, 35}));
}

Task Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST(Task, StopsWithItsOwner) {
  HeadlessRunner runner;
  auto& obj = runner.GetScene().CreateObject("Host");
  auto& host = obj.AddComponent<Host>();
  int a = 0, b = 0;
  host.StartCoroutine(Forever(a));
  runner.Frames(3);
  obj.SetActive(false);
  runner.Frames(3);
  // One tick comes from the start itself and three from the frames. Switching the object off ends
  // the task for good, so the next three frames add nothing and no task is left to count.
  EXPECT_EQ(a, 4);
  EXPECT_EQ(runner.GetEngine().Tasks().Count(), 0u);

  obj.SetActive(true);
  TaskHandle h = host.StartCoroutine(Forever(b));
  runner.Frames(2);
  runner.GetScene().Destroy(&obj);
  runner.Frames(2);
  // Again one tick at the start plus two frames; destroying the object stops the task before it
  // ticks again.
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(runner.GetEngine().Tasks().IsRunning(h));
  runner.GetEngine().Tasks().Stop(h);  // stale handle: harmless
}

Task Child(std::vector<int>& order) {
  order.push_back(1);
  co_await NextFrame{};
  order.push_back(2);
}

Task Parent(std::vector<int>& order) {
  co_await Child(order);
  order.push_back(3);
  // The condition already holds when it is reached, with three entries in the list, yet the task
  // goes on only in the next frame. That is why 4 is missing after the first frame.
  co_await WaitUntil{[&] { return order.size() >= 3; }};
  order.push_back(4);
}

TEST(Task, AwaitingATaskResumesWhenItEnds) {
  HeadlessRunner runner;
  auto& host = runner.GetScene().CreateObject("Host").AddComponent<Host>();
  std::vector<int> order;
  host.StartCoroutine(Parent(order));
  EXPECT_EQ(order, (std::vector<int>{1}));
  runner.Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));  // the parent went on in the child's frame
  runner.Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

Task SelfStopping(Component& owner, int& after) {
  co_await NextFrame{};
  // The task stops itself while it is running, so its body still goes on to the next co_await and
  // is then never resumed, which leaves after at 0.
  owner.StopAllCoroutines();
  co_await NextFrame{};
  ++after;
}

Task Throwing() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

TEST(Task, StoppingFromInsideAndExceptionsEndOnlyThatTask) {
  HeadlessRunner runner;
  // The capture has to exist before the frames run, because the exception is caught by the engine
  // and shows up only as a log message.
  LogCapture log;
  auto& host = runner.GetScene().CreateObject("Host").AddComponent<Host>();
  int after = 0;
  host.StartCoroutine(SelfStopping(host, after));
  runner.GetScene().CreateObject("Other").AddComponent<Host>().StartCoroutine(Throwing());
  runner.Frames(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(runner.GetEngine().Tasks().Count(), 0u);
  EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
}  // namespace engine
