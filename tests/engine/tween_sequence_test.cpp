/*
 * Runs tween sequences on a headless engine and checks when callbacks fire, which values the
 * setters write and what is still active afterwards. Each test builds its own rig, makes tweens
 * from getter/setter pairs, hands them to a sequence and then advances whole frames before it
 * asserts. Once placed, a tween takes its start time from the sequence, so timings are compared
 * with the clock's frame count. Callbacks and setters refer to locals of the test, which therefore
 * have to exist for as long as frames are run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "tween_test_support.h"

namespace engine {
namespace {

using testing::TweenRig;
using testing::Value;

// The defaulted equality lets a whole run be compared as one vector, so order, frame and number of
// events are checked together.
struct Event {
  std::string what;
  int64_t frame;
  bool operator==(const Event&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Event. A
// failure then prints "a@30" rather than raw bytes.
void PrintTo(const Event& e, std::ostream* os) {
  *os << e.what << "@" << e.frame;
}

// Frames at 1/60 s: 0.5 s is 30 frames.
TEST(TweenSequence, OrderAndTiming) {
  TweenRig rig;
  std::vector<Event> events;
  // The name is copied into the callback because the parameter is gone once the factory returns.
  // The frame is read when the callback fires, not when it is made.
  auto log = [&](std::string what) {
    return [&events, &rig, what] { events.push_back({what, rig.GetClock().FrameCount()}); };
  };
  Value a, b, c, d;
  auto ta = rig.tweens.To(a.Get(), a.Set(), 1, 0.5f).OnComplete(log("a"));
  auto tb = rig.tweens.To(b.Get(), b.Set(), 1, 0.5f).OnComplete(log("b"));
  auto tc = rig.tweens.To(c.Get(), c.Set(), 1, 0.25f).OnComplete(log("c"));
  auto td = rig.tweens.To(d.Get(), d.Set(), 1, 0.25f).OnComplete(log("d"));
  // In seconds: a runs 0 to 0.5, b 0.5 to 1, c joins b's start and runs 0.5 to 0.75, d is inserted
  // at 0.25 and ends at 0.5. The interval follows b, the end of the line, and reaches 1.5, which
  // is frame 90.
  rig.tweens.CreateSequence()
      .AppendCallback(log("start"))
      .Append(ta)
      .Append(tb)
      .Join(tc)
      .Insert(0.25f, td)
      .AppendInterval(0.5f)
      .AppendCallback(log("end"))
      .OnComplete(log("sequence"))
      .Play();
  rig.runner.Frames(1);
  EXPECT_EQ(b.writes, 0);  // not started before its place in the line
  EXPECT_EQ(c.writes, 0);
  rig.Run(2);
  // Ties are part of the check: a comes before d on frame 30, and the last callback comes before
  // the sequence's own completion on frame 90.
  EXPECT_EQ(events, (std::vector<Event>{{"start", 1},
                                        {"a", 30},
                                        {"d", 30},
                                        {"c", 45},
                                        {"b", 60},
                                        {"end", 90},
                                        {"sequence", 90}}));
}

// Both tweens are made while the scale is 1. If the second took its start value then, it would run
// from 1 to 1 and the check for a value above 1 would fail, so the getter has to be read when its
// turn comes.
TEST(TweenSequence, TheNextTweenStartsFromWhereThePreviousEnded) {
  TweenRig rig;
  Vec3 scale = Vec3::One();
  auto get = [&] { return scale; };
  auto set = [&](Vec3 v) { scale = v; };
  int done = 0;
  rig.tweens.CreateSequence()
      .Append(rig.tweens.To(get, set, Vec3{1.2f, 1.2f, 1.2f}, 0.5f).SetEase(Ease::InOutSine))
      .Append(rig.tweens.To(get, set, Vec3::One(), 0.3f).SetEase(Ease::OutBounce))
      .OnComplete([&] { ++done; });
  rig.Run(0.5);
  EXPECT_NEAR(scale.x, 1.2f, 1e-3f);
  // 9 frames, half of the second tween's 18.
  rig.Run(0.15);
  EXPECT_LT(scale.x, 1.2f);
  EXPECT_GT(scale.x, 1.0f);
  rig.Run(0.2);
  EXPECT_EQ(scale, Vec3::One());
  EXPECT_EQ(done, 1);
}

TEST(TweenSequence, KillWithoutCompletingStopsEverythingInside) {
  TweenRig rig;
  Value a, b;
  int calls = 0, childKills = 0;
  auto ta = rig.tweens.To(a.Get(), a.Set(), 1, 0.5f).OnComplete([&] { ++calls; });
  auto tb = rig.tweens.To(b.Get(), b.Set(), 1, 0.5f).OnKill([&] { ++childKills; });
  Sequence seq = rig.tweens.CreateSequence();
  seq.Append(ta).Append(tb).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
  rig.Run(0.25);
  seq.Kill(false);
  rig.Run(2);
  EXPECT_EQ(calls, 0);
  // The kill callback fires even for a tween whose turn never came.
  EXPECT_EQ(childKills, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(b.writes, 0);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenSequence, KillWithCompletingPlaysEverythingToTheEndOnce) {
  TweenRig rig;
  Value a, b;
  std::vector<std::string> order;
  auto ta = rig.tweens.To(a.Get(), a.Set(), 3, 0.5f).OnComplete([&] { order.push_back("a"); });
  auto tb = rig.tweens.To(b.Get(), b.Set(), 4, 0.5f).OnComplete([&] { order.push_back("b"); });
  Sequence seq = rig.tweens.CreateSequence();
  seq.Append(ta).AppendCallback([&] { order.push_back("cb"); }).Append(tb).OnComplete([&] {
    order.push_back("seq");
  });
  rig.Run(0.1);
  // Only 6 frames have run, so the kill itself has to play the rest in timeline order. The second
  // kill, through the handle, finds nothing left to do: each name is in the list once.
  rig.tweens.Kill(seq, true);
  seq.Kill(true);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "cb", "b", "seq"}));
  EXPECT_EQ(a.v, 3.0f);
  EXPECT_EQ(b.v, 4.0f);
}

TEST(TweenSequence, EndlessLoopsReplayTheTimeline) {
  TweenRig rig;
  Vec3 scale = Vec3::One();
  auto get = [&] { return scale; };
  auto set = [&](Vec3 v) { scale = v; };
  int passes = 0, done = 0;
  Sequence seq = rig.tweens.CreateSequence();
  seq.Append(rig.tweens.To(get, set, Vec3{1.1f, 1.1f, 1.1f}, 0.5f).SetEase(Ease::InOutSine))
      .Append(rig.tweens.To(get, set, Vec3{0.9f, 0.9f, 0.9f}, 0.5f).SetEase(Ease::InOutSine))
      .AppendCallback([&] { ++passes; })
      .SetLoops(-1)
      .OnComplete([&] { ++done; });
  // 195 frames: three passes of 60 and 15 more, halfway through the first tween. A pass that
  // started from the 0.9 left by the one before would be near 1.0 here; starting again from 1
  // gives about 1.05.
  rig.Run(3.25);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(done, 0);
  EXPECT_GT(scale.x, 1.0f);  // a quarter into the fourth pass: on the way up
  EXPECT_TRUE(seq.IsActive());
  rig.tweens.Kill(seq);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenSequence, RealTimeSequenceRunsWhileTheGameIsFrozen) {
  TweenRig rig;
  rig.GetClock().SetTimeScale(0);
  int fired = 0;
  rig.tweens.CreateSequence().AppendInterval(0.5f).AppendCallback([&] { ++fired; }).SetUpdate(true);
  // Adds 10 instead of 1, so the total shows which sequence fired: this one follows the frozen
  // game time and must add nothing.
  rig.tweens.CreateSequence().AppendInterval(0.5f).AppendCallback([&] { fired += 10; });
  rig.Run(1);
  EXPECT_EQ(fired, 1);
}

TEST(TweenSequence, ATweenCannotBePlacedTwice) {
  TweenRig rig;
  Value a;
  auto ta = rig.tweens.To(a.Get(), a.Set(), 1, 0.5f);
  Sequence first = rig.tweens.CreateSequence();
  first.Append(ta);
  // Created after the first, valid placement, so only the second one can be counted.
  LogCapture capture;
  Sequence second = rig.tweens.CreateSequence();
  second.Append(ta);
  EXPECT_EQ(
      capture.Count(LogLevel::Warning,
                    "[TweenManager] Sequence: ignored a tween that is gone or already placed"),
      1);
  // The refused placement leaves the tween with the first sequence, which still plays it to its
  // end.
  rig.Run(0.5);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
}

}  // namespace
}  // namespace engine
