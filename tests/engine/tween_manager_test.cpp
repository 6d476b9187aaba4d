/*
 * Checks the tween manager against the tweeny library's curves and against exact values worked out
 * from time. In most tests a TweenRig steps an engine and its tweens for a given number of
 * seconds, while a Value supplies the getter and setter, holds the current number and counts the
 * writes. Tweens are set up by chained calls on the returned handle and move only when the rig
 * runs. Frames are 1/60 of a second, which is where the expected frame numbers and partial values
 * come from. Later tests cover killing, handle reuse and callbacks that change the manager while
 * it is updating.
 */
#include <gtest/gtest.h>

#include <cstdint>
// tweeny's headers need <cstdint> first.
#include <tweeny/tweeny.h>

#include <vector>

#include "tween_test_support.h"

namespace engine {
namespace {

using testing::TweenRig;
using testing::Value;

// tweeny is a plain function pointer, so the table can use only lambdas without captures.
struct EaseCase {
  Ease ease;
  float (*tweeny)(float p, float start, float end);
  const char* name;
};

// GoogleTest finds this by argument lookup and prints the curve's name for a failing case instead
// of the raw bytes of the struct.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.name;
}

class EaseAtHalfway : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseAtHalfway, MatchesTweenyAtHalfTheDuration) {
  TweenRig rig;
  Value x{2.0f};
  // No start value is given: the tween reads the 2 from x, so the reference curve must run from 2
  // to 10 as well.
  rig.tweens.To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(GetParam().ease);
  rig.Run(0.5);
  EXPECT_NEAR(x.v, GetParam().tweeny(0.5f, 2.0f, 10.0f), 1e-4f);
  rig.Run(0.5);
  EXPECT_FLOAT_EQ(x.v, 10.0f);
}

using E = tweeny::easing;
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseAtHalfway,
    ::testing::Values(
        EaseCase{Ease::Linear, [](float p, float a, float b) { return E::linear.run(p, a, b); },
                 "Linear"},
        EaseCase{Ease::InOutCubic,
                 [](float p, float a, float b) { return E::cubicInOut.run(p, a, b); },
                 "InOutCubic"},
        EaseCase{Ease::InSine,
                 [](float p, float a, float b) { return E::sinusoidalIn.run(p, a, b); }, "InSine"},
        EaseCase{Ease::OutBack, [](float p, float a, float b) { return E::backOut.run(p, a, b); },
                 "OutBack"},
        EaseCase{Ease::OutBounce,
                 [](float p, float a, float b) { return E::bounceOut.run(p, a, b); },
                 "OutBounce"}));

// This calls EaseProgress directly, without a manager or a clock. Running the reference from 0 to
// 1 makes its value equal to the progress, so the two can be compared as they are.
TEST(TweenEase, EveryEaseIsTheNamedTweenyCurve) {
  struct Row {
    Ease ease;
    float (*curve)(float);
  };
  // An ease is checked only if it has a row here, so a new one needs its own line.
  const Row rows[] = {
      {Ease::Linear, [](float p) { return E::linear.run(p, 0.f, 1.f); }},
      {Ease::InSine, [](float p) { return E::sinusoidalIn.run(p, 0.f, 1.f); }},
      {Ease::OutSine, [](float p) { return E::sinusoidalOut.run(p, 0.f, 1.f); }},
      {Ease::InOutSine, [](float p) { return E::sinusoidalInOut.run(p, 0.f, 1.f); }},
      {Ease::InQuad, [](float p) { return E::quadraticIn.run(p, 0.f, 1.f); }},
      {Ease::OutQuad, [](float p) { return E::quadraticOut.run(p, 0.f, 1.f); }},
      {Ease::InOutQuad, [](float p) { return E::quadraticInOut.run(p, 0.f, 1.f); }},
      {Ease::InCubic, [](float p) { return E::cubicIn.run(p, 0.f, 1.f); }},
      {Ease::OutCubic, [](float p) { return E::cubicOut.run(p, 0.f, 1.f); }},
      {Ease::InOutCubic, [](float p) { return E::cubicInOut.run(p, 0.f, 1.f); }},
      {Ease::InQuart, [](float p) { return E::quarticIn.run(p, 0.f, 1.f); }},
      {Ease::OutQuart, [](float p) { return E::quarticOut.run(p, 0.f, 1.f); }},
      {Ease::InOutQuart, [](float p) { return E::quarticInOut.run(p, 0.f, 1.f); }},
      {Ease::InQuint, [](float p) { return E::quinticIn.run(p, 0.f, 1.f); }},
      {Ease::OutQuint, [](float p) { return E::quinticOut.run(p, 0.f, 1.f); }},
      {Ease::InOutQuint, [](float p) { return E::quinticInOut.run(p, 0.f, 1.f); }},
      {Ease::InExpo, [](float p) { return E::exponentialIn.run(p, 0.f, 1.f); }},
      {Ease::OutExpo, [](float p) { return E::exponentialOut.run(p, 0.f, 1.f); }},
      {Ease::InOutExpo, [](float p) { return E::exponentialInOut.run(p, 0.f, 1.f); }},
      {Ease::InCirc, [](float p) { return E::circularIn.run(p, 0.f, 1.f); }},
      {Ease::OutCirc, [](float p) { return E::circularOut.run(p, 0.f, 1.f); }},
      {Ease::InOutCirc, [](float p) { return E::circularInOut.run(p, 0.f, 1.f); }},
      {Ease::InBack, [](float p) { return E::backIn.run(p, 0.f, 1.f); }},
      {Ease::OutBack, [](float p) { return E::backOut.run(p, 0.f, 1.f); }},
      {Ease::InOutBack, [](float p) { return E::backInOut.run(p, 0.f, 1.f); }},
      {Ease::InElastic, [](float p) { return E::elasticIn.run(p, 0.f, 1.f); }},
      {Ease::OutElastic, [](float p) { return E::elasticOut.run(p, 0.f, 1.f); }},
      {Ease::InOutElastic, [](float p) { return E::elasticInOut.run(p, 0.f, 1.f); }},
      {Ease::InBounce, [](float p) { return E::bounceIn.run(p, 0.f, 1.f); }},
      {Ease::OutBounce, [](float p) { return E::bounceOut.run(p, 0.f, 1.f); }},
      {Ease::InOutBounce, [](float p) { return E::bounceInOut.run(p, 0.f, 1.f); }},
  };
  for (const Row& row : rows) {
    for (float p : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
      EXPECT_FLOAT_EQ(EaseProgress(row.ease, p), row.curve(p)) << static_cast<int>(row.ease);
    // The ends are compared exactly, since a tween has to start and finish on its given values
    // with no rounding left over.
    EXPECT_EQ(EaseProgress(row.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseProgress(row.ease, 1.0f), 1.0f);
  }
}

TEST(TweenManager, ReachesTheEndAndCompletesOnce) {
  TweenRig rig;
  Value x;
  int completions = 0;
  // The -1 is a value the tween never writes. Finding 4 here shows that the end value was written
  // before OnComplete was called.
  float valueAtCompletion = -1;
  auto h = rig.tweens.To(x.Get(), x.Set(), 4.0f, 0.5f).OnComplete([&] {
    ++completions;
    valueAtCompletion = x.v;
  });
  rig.Run(0.25);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(completions, 0);
  // This runs to 0.75 seconds, well past the duration of 0.5, so a second completion would be
  // counted.
  rig.Run(0.5);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(valueAtCompletion, 4.0f);
  EXPECT_FALSE(rig.tweens.IsActive(h));
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenManager, KillWithoutCompletingNeverCallsOnComplete) {
  TweenRig rig;
  Value x;
  int completions = 0, kills = 0;
  auto h = rig.tweens.To(x.Get(), x.Set(), 1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnComplete([&] { ++completions; })
               .OnKill([&] { ++kills; });
  rig.Run(0.5);
  // Killing without completing leaves the value where it was, halfway at 0.5, and still calls
  // OnKill once.
  rig.tweens.Kill(h, false);
  float frozen = x.v;
  EXPECT_NEAR(frozen, 0.5f, 1e-3f);
  rig.Run(2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(x.v, frozen);
  h.Kill(true);  // stale now: nothing happens
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(x.v, frozen);
}

TEST(TweenManager, KillWithCompletingJumpsToTheEndAndCompletesOnce) {
  TweenRig rig;
  Value x{1.0f};
  std::vector<float> seen;
  auto h = rig.tweens.To(x.Get(), x.Set(), 3.0f, 1.0f).OnComplete([&] { seen.push_back(x.v); });
  rig.Run(0.25);
  rig.tweens.Kill(h, true);
  // The tween has already ended, so this second kill does nothing and seen holds a single 3.
  rig.tweens.Kill(h, true);
  rig.Run(1);
  EXPECT_EQ(seen, (std::vector<float>{3.0f}));
  // Still in its delay: the start value is read, then the end is written.
  Value y{5.0f};
  int done = 0;
  // Only 0.5 of the 2 seconds of delay pass before the kill, so the setter has not been called
  // yet. Completing then still writes 7 and calls OnComplete.
  auto d = rig.tweens.To(y.Get(), y.Set(), 7.0f, 1.0f).SetDelay(2).OnComplete([&] { ++done; });
  rig.Run(0.5);
  EXPECT_EQ(y.writes, 0);
  d.Kill(true);
  EXPECT_EQ(y.v, 7.0f);
  EXPECT_EQ(done, 1);
}

TEST(TweenManager, RealTimeTweensRunAtTimeScaleZeroGameTimeOnesDoNot) {
  TweenRig rig;
  rig.GetClock().SetTimeScale(0);
  Value game, real;
  rig.tweens.To(game.Get(), game.Set(), 1.0f, 1.0f);
  bool realDone = false;
  // SetUpdate(true) puts this tween on real time, so it ends although the time scale is 0.
  rig.tweens.To(real.Get(), real.Set(), 1.0f, 1.0f).SetUpdate(true).OnComplete([&] {
    realDone = true;
  });
  rig.Run(1.5);
  EXPECT_EQ(game.v, 0.0f);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(real.v, 1.0f);
  // At double speed half a real second is one game second, which is just enough for the whole game
  // tween, as it had not advanced at all before.
  rig.GetClock().SetTimeScale(2);
  rig.Run(0.5);
  EXPECT_EQ(game.v, 1.0f);
}

TEST(TweenManager, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  TweenRig rig;
  Value x;
  rig.tweens.To(x.Get(), x.Set(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  rig.Run(0.25);
  EXPECT_EQ(x.writes, 0);
  x.v = 6.0f;  // moved by someone else during the delay
  // The first 0.25 uses up the rest of the delay and the other 0.5 is half the duration, so x goes
  // halfway from 6 to 10 and reaches 8. A start value read at creation would give 5.
  rig.Run(0.25 + 0.5);
  EXPECT_NEAR(x.v, 8.0f, 1e-3f);
}

TEST(TweenManager, DelayedCallsInGameAndRealTime) {
  TweenRig rig;
  std::vector<std::pair<const char*, int64_t>> calls;
  rig.tweens.DelayedCall(0.5f, [&] { calls.push_back({"game", rig.GetClock().FrameCount()}); });
  // The true at the end makes this call count real time.
  rig.tweens.DelayedCall(
      0.25f,
      [&] {
        calls.push_back({"real", rig.GetClock().FrameCount()});
      },
      true);
  auto killed = rig.tweens.DelayedCall(0.1f, [&] { calls.push_back({"killed", 0}); });
  killed.Kill();
  rig.GetClock().SetTimeScale(0);
  rig.Run(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].first, "real");
  // 0.25 seconds at 60 frames a second is frame 15.
  EXPECT_EQ(calls[0].second, 15);
  rig.GetClock().SetTimeScale(1);
  rig.Run(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[1].first, "game");
  // Sixty frames pass while game time stands still, and then the full 0.5 seconds take 30 more.
  EXPECT_EQ(calls[1].second, 60 + 30);
}

TEST(TweenManager, YoyoLoopsComeBackAndRestartLoopsJump) {
  TweenRig rig;
  Value yoyo, restart, forever;
  int yoyoDone = 0;
  // Two runs of 0.5 seconds make one trip out and one back, so the tween completes after 1 second
  // on its start value and not on its target.
  rig.tweens.To(yoyo.Get(), yoyo.Set(), 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { ++yoyoDone; });
  rig.tweens.To(restart.Get(), restart.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3);
  // With -1 the tween never ends by itself. It is still active after 11 seconds, and only a kill
  // can finish it.
  auto endless = rig.tweens.To(forever.Get(), forever.Set(), 1.0f, 0.5f).SetLoops(-1);
  rig.Run(0.75);
  EXPECT_NEAR(yoyo.v, 0.5f, 1e-3f);     // halfway back
  EXPECT_NEAR(restart.v, 0.5f, 1e-3f);  // halfway through the second run
  rig.Run(0.25);
  EXPECT_EQ(yoyo.v, 0.0f);
  EXPECT_EQ(yoyoDone, 1);
  rig.Run(10);
  EXPECT_EQ(restart.v, 1.0f);
  EXPECT_TRUE(endless.IsActive());
  // Completing an endless tween writes its end value, wherever in a run it happens to be.
  endless.Kill(true);
  EXPECT_EQ(forever.v, 1.0f);
  EXPECT_FALSE(endless.IsActive());
}

TEST(TweenManager, VectorAndColourTweens) {
  TweenRig rig;
  Vec3 position{0, 0, 0};
  Color colour = Color::Black();
  rig.tweens.To([&] { return position; }, [&](Vec3 v) { position = v; }, Vec3{2, 4, -6}, 1.0f)
      .SetEase(Ease::Linear);
  rig.tweens.To([&] { return colour; }, [&](Color c) { colour = c; }, Color{1, 0.5f, 0, 0}, 1.0f)
      .SetEase(Ease::Linear);
  // Each component moves by itself: y goes from 0 to 2, z from 0 to -3, and alpha falls from
  // black's 1 to 0.5 on its way to 0.
  rig.Run(0.5);
  EXPECT_NEAR(position.y, 2.0f, 1e-3f);
  EXPECT_NEAR(position.z, -3.0f, 1e-3f);
  EXPECT_NEAR(colour.r, 0.5f, 1e-3f);
  EXPECT_NEAR(colour.a, 0.5f, 1e-3f);
  rig.Run(0.5);
  EXPECT_EQ(position, (Vec3{2, 4, -6}));
  EXPECT_EQ(colour, (Color{1, 0.5f, 0, 0}));
}

TEST(TweenManager, PunchSwingsAndReturnsToTheStart) {
  TweenRig rig;
  Vec3 scale = Vec3::One();
  // Both start at the resting scale, so they record only how far the punch moves away from it.
  float highest = 1, lowest = 1;
  int completions = 0;
  rig.tweens
      .Punch([&] { return scale; },
             [&](Vec3 s) {
               scale = s;
               highest = std::max(highest, s.x);
               lowest = std::min(lowest, s.x);
             },
             Vec3{0.1f, 0.1f, 0.1f}, 0.25f, 2, 0.2f)
      .OnComplete([&] { ++completions; });
  rig.Run(0.5);
  EXPECT_EQ(completions, 1);
  // The comparison is exact: a punch has to put back the very value it started from, or repeated
  // punches would make the object drift.
  EXPECT_EQ(scale, Vec3::One());
  EXPECT_GT(highest, 1.02f);
  // The swing must be visible, above 1.02, but may not go beyond the start plus the punch, 1 +
  // 0.1.
  EXPECT_LE(highest, 1.1f);

  Vec3 p{5, 0, 0};
  float low = 5;
  rig.tweens.Punch([&] { return p; },
                   [&](Vec3 v) {
                     p = v;
                     low = std::min(low, v.x);
                   },
                   Vec3{1, 0, 0}, 1.0f, 10, 0.0f);
  rig.Run(1.1);
  EXPECT_EQ(p, (Vec3{5, 0, 0}));
  EXPECT_GE(low, 5.0f);  // no elasticity: never past the start
}

TEST(TweenManager, KillTargetKillsOnlyThatTarget) {
  TweenRig rig;
  // Only the addresses of a and b matter: they serve as keys for grouping tweens, and their values
  // are never used.
  int a = 0, b = 0;
  Value x, y, z;
  rig.tweens.To(x.Get(), x.Set(), 1, 1).SetTarget(&a);
  // The callback writes 42 over the end value of 1. Finding 42 afterwards shows that it ran, and
  // that it ran after the last write.
  rig.tweens.To(y.Get(), y.Set(), 1, 1).SetTarget(&a).OnComplete([&] { y.v = 42; });
  rig.tweens.To(z.Get(), z.Set(), 1, 1).SetTarget(&b);
  EXPECT_EQ(rig.tweens.CountTarget(&a), 2);
  EXPECT_EQ(rig.tweens.KillTarget(&a, true), 2);
  EXPECT_EQ(x.v, 1.0f);
  EXPECT_EQ(y.v, 42.0f);
  EXPECT_EQ(rig.tweens.CountTarget(&a), 0);
  // Nothing is left under this key, so the count of killed tweens is 0, and the tween of b is
  // untouched.
  EXPECT_EQ(rig.tweens.KillTarget(&a), 0);
  EXPECT_EQ(rig.tweens.CountTarget(&b), 1);
}

TEST(TweenManager, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  TweenRig rig;
  Value x, y;
  // This tween ends within the run below, which frees its slot for the next one.
  auto old = rig.tweens.To(x.Get(), x.Set(), 1, 0.1f);
  rig.Run(0.5);
  EXPECT_FALSE(old.IsActive());
  auto fresh = rig.tweens.To(y.Get(), y.Set(), 1, 1);
  // Both handles now carry the same index, so the index alone cannot tell them apart and the
  // manager must still see that old is out of date.
  EXPECT_EQ(fresh.Index(), old.Index());
  old.Kill();
  // Setters on an old handle can still be chained but have no effect. If the delay of 100 reached
  // fresh, y would not be at 1 after one second.
  old.SetDelay(100).SetLoops(-1);
  rig.tweens.Kill(old, true);
  EXPECT_TRUE(fresh.IsActive());
  rig.Run(1);
  EXPECT_EQ(y.v, 1.0f);
  EXPECT_FALSE(fresh.IsActive());
}

TEST(TweenManager, CallbacksMayStartAndKillTweensReentrantly) {
  TweenRig rig;
  Value x, y, z;
  TweenHandle victim = rig.tweens.To(z.Get(), z.Set(), 1, 5);
  // Declared ahead of the tween so that the update callback can capture it by reference. It is
  // assigned before the first frame, so the callback finds a valid handle.
  TweenHandle self;
  int updates = 0;
  // Kills itself from its own update, then its kill callback starts another tween.
  self =
      rig.tweens.To(x.Get(), x.Set(), 1, 1)
          .OnUpdate([&] {
            if (++updates == 3) rig.tweens.Kill(self);
          })
          .OnKill([&] {
            // This runs inside the manager's own update, so both removing another tween and adding
            // a new one must work while the list is being walked.
            rig.tweens.Kill(victim);
            rig.tweens.To(y.Get(), y.Set(), 2, 0.5f).OnComplete([&] { rig.tweens.KillAll(true); });
          });
  rig.Run(0.1);
  // 0.1 seconds is six frames, but the kill in the third stops further updates at once. The victim
  // is gone too, so the one active tween is the one moving y.
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(rig.tweens.ActiveCount(), 1);
  rig.Run(1);
  // KillAll(true) is called from this tween's own completion, and must leave y at its end value
  // and nothing running.
  EXPECT_EQ(y.v, 2.0f);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenManager, TweensStartedDuringAnUpdateMoveFromTheNextOne) {
  TweenRig rig;
  Value x, y;
  rig.tweens.To(x.Get(), x.Set(), 1, 0.5f).OnComplete([&] {
    rig.tweens.To(y.Get(), y.Set(), 1, 1).SetEase(Ease::Linear);
  });
  // x ends in the last of these 30 frames and its callback starts the second tween there. That
  // tween must not move in the same frame, so y has no writes yet and gets its first 1/60 in the
  // next one.
  rig.Run(0.5);
  EXPECT_EQ(y.writes, 0);
  rig.runner.Frames(1);
  EXPECT_NEAR(y.v, 1.0f / 60, 1e-4f);
}

TEST(TweenManager, HandlesOutlivingTheManagerAreInert) {
  // Both are declared outside the block on purpose: h has to outlive the manager, and the tween's
  // callbacks refer to x for as long as the rig exists.
  TweenHandle h;
  Value x;
  {
    TweenRig rig;
    h = rig.tweens.To(x.Get(), x.Set(), 1, 1).OnComplete([&] { x.v = 99; });
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  // With the manager gone, these calls must do nothing and must not touch its memory.
  h.Kill(true);
  h.SetEase(Ease::InBack);
  EXPECT_NE(x.v, 99.0f);  // shutdown kills without completing
}

}  // namespace
}  // namespace engine
