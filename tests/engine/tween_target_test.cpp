/*
 * Binds tweens to scene objects and components, then destroys the target or the whole engine and
 * checks that the tweens stop without completing. The setters write through raw pointers, so a
 * tween that outlived its target would write to freed memory. Destroying a target ends its tweens
 * during the call itself, while the memory is released later, at the end of the frame. Counters
 * raised by the setters and callbacks show what ran after that point.
 */
#include <gtest/gtest.h>

#include "engine/tween/object_tweens.h"
#include "tween_test_support.h"

namespace engine {
namespace {

using testing::TweenRig;

struct Panel : Cloneable<Panel> {
  float alpha = 1;
};

// The setter writes through the object: after a destroy it would touch freed memory.
TEST(TweenTarget, DestroyedObjectStopsItsTweensMidway) {
  TweenRig rig;
  SceneObject& parent = rig.runner.GetScene().CreateObject("Popup");
  SceneObject& child = rig.runner.GetScene().CreateObject("Panel", &parent);
  Panel& panel = child.AddComponent<Panel>();
  int completions = 0, kills = 0, writesAfterDestroy = 0;
  // Raised by the test right after the destroy call; from then on each setter call counts as a
  // write that came too late.
  bool destroyed = false;
  SceneObject* obj = &child;
  Panel* comp = &panel;
  auto scale = rig.tweens
                   .To([obj] { return obj->localScale; },
                       [obj, &destroyed, &writesAfterDestroy](Vec3 v) {
                         if (destroyed) ++writesAfterDestroy;
                         obj->localScale = v;
                       },
                       Vec3{0, 0, 0}, 1.0f)
                   .SetTarget(obj)
                   .OnComplete([&] { ++completions; })
                   .OnKill([&] { ++kills; });
  auto fade = rig.tweens
                  .To([comp] { return comp->alpha; },
                      [comp, &destroyed, &writesAfterDestroy](float a) {
                        if (destroyed) ++writesAfterDestroy;
                        comp->alpha = a;
                      },
                      0.0f, 1.0f)
                  .SetTarget(comp)
                  .SetDelay(0.75f);
  // Halfway through the scale tween, while the fade is still in its 0.75 s delay, so one destroy
  // covers a running tween and a waiting one.
  rig.Run(0.5);
  rig.runner.GetScene().Destroy(&parent);  // the target is a child of what goes
  destroyed = true;
  // Checked before another frame runs: the handles go inactive within the destroy call.
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(fade.IsActive());
  rig.Run(2);  // the memory went at the end of the frame; ASan watches the rest
  EXPECT_EQ(writesAfterDestroy, 0);
  EXPECT_EQ(completions, 0);
  // Being stopped by its target counts as a kill, so OnKill runs once and OnComplete does not.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenTarget, DestroyedComponentStopsItsTweensInsideASequence) {
  TweenRig rig;
  SceneObject& obj = rig.runner.GetScene().CreateObject("Panel");
  Panel& panel = obj.AddComponent<Panel>();
  Panel* comp = &panel;
  bool destroyed = false;
  int writesAfterDestroy = 0, calls = 0, seqDone = 0;
  auto fade = rig.tweens
                  .To([comp] { return comp->alpha; },
                      [comp, &destroyed, &writesAfterDestroy](float a) {
                        if (destroyed) ++writesAfterDestroy;
                        comp->alpha = a;
                      },
                      0.0f, 1.0f)
                  .SetTarget(comp);
  rig.tweens.CreateSequence()
      .AppendInterval(0.25f)
      .Append(fade)
      .AppendCallback([&] { ++calls; })
      .OnComplete([&] { ++seqDone; })
      .Play();
  // The fade starts at 0.25 s, so it is a quarter of the way through when its component goes.
  rig.Run(0.5);
  // Only the component is destroyed; its object stays in the scene.
  rig.runner.GetScene().Destroy(comp);
  destroyed = true;
  rig.Run(2);
  EXPECT_EQ(writesAfterDestroy, 0);
  // The rest of the sequence is not the component's: it goes on.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seqDone, 1);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

TEST(TweenTarget, ShutdownKillsEverythingWithoutCompleting) {
  // Lives outside the inner block because the callbacks refer to it and it is read after the rig
  // is gone.
  int completions = 0;
  {
    TweenRig rig;
    SceneObject& obj = rig.runner.GetScene().CreateObject("Thing");
    SceneObject* p = &obj;
    rig.tweens
        .To([p] { return p->localPosition; }, [p](Vec3 v) { p->localPosition = v; }, Vec3{1, 1, 1},
            1)
        .OnComplete([&] { ++completions; });
    // Due at 5 s, so it is still waiting when the block ends at 0.5 s and the rig's destruction
    // has to drop it.
    rig.tweens.DelayedCall(5, [&] { ++completions; });
    rig.Run(0.5);
  }
  EXPECT_EQ(completions, 0);
}

TEST(TweenTarget, ObjectShortcutsAreBoundToTheObject) {
  TweenRig rig;
  SceneObject& parent = rig.runner.GetScene().CreateObject("Stage");
  // The offset makes world and local positions differ: reaching world x 12 means a local x of 2.
  parent.localPosition = {10, 0, 0};
  SceneObject& icon = rig.runner.GetScene().CreateObject("Icon", &parent);
  icon.localScale = {1, 1, 1};
  TweenLocalScale(rig.tweens, icon, Vec3{0, 1, 1}, 0.3f);
  TweenWorldMoveX(rig.tweens, icon, 12, 0.3f);
  // The delay keeps this one from starting within the 0.5 s run. It is the single tween left for
  // KillTweens, and y is still 0 afterwards.
  TweenLocalMoveY(rig.tweens, icon, -1200, 0.3f).SetDelay(1);
  // No SetTarget call was made here, so the shortcuts must have set the target themselves.
  EXPECT_EQ(rig.tweens.CountTarget(&icon), 3);
  rig.Run(0.5);
  EXPECT_EQ(icon.localScale, (Vec3{0, 1, 1}));
  EXPECT_FLOAT_EQ(icon.WorldPosition().x, 12);
  EXPECT_FLOAT_EQ(icon.localPosition.x, 2);
  EXPECT_EQ(KillTweens(rig.tweens, icon), 1);
  EXPECT_EQ(icon.localPosition.y, 0.0f);
  PunchLocalScale(rig.tweens, icon, Vec3{0.1f, 0.1f, 0.1f}, 0.25f, 2, 0.2f);
  // Few enough frames to catch the punch in mid-swing, away from its resting scale.
  rig.runner.Frames(3);
  EXPECT_NE(icon.localScale, (Vec3{0, 1, 1}));
  rig.runner.GetScene().Destroy(&icon);
  // Here the pointer serves as a lookup key, and no frame has run since the destroy.
  EXPECT_EQ(rig.tweens.CountTarget(&icon), 0);
  rig.Run(1);
  EXPECT_EQ(rig.tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
