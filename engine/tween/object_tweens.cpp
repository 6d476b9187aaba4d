/*
 * Builds each tween from a getter and a setter that capture a raw pointer to the object, then
 * hands the pair to the manager's To or Punch. The setters run later, as the manager steps, so the
 * object must outlive the tween. SetTarget ends each chain and ties the two together: giving the
 * returned handle another target undoes that.
 */
#include "engine/tween/object_tweens.h"

namespace engine {

TweenHandle TweenLocalScale(TweenManager& tweens, SceneObject& object, Vec3 end, float duration) {
  SceneObject* o = &object;
  return tweens.To([o] { return o->localScale; }, [o](Vec3 v) { o->localScale = v; }, end, duration)
      .SetTarget(o);
}

// Writes x alone, so it can run beside TweenLocalMoveY on one object without either undoing the
// other.
TweenHandle TweenLocalMoveX(TweenManager& tweens, SceneObject& object, float end, float duration) {
  SceneObject* o = &object;
  return tweens
      .To([o] { return o->localPosition.x; }, [o](float x) { o->localPosition.x = x; }, end,
          duration)
      .SetTarget(o);
}

TweenHandle TweenLocalMoveY(TweenManager& tweens, SceneObject& object, float end, float duration) {
  SceneObject* o = &object;
  return tweens
      .To([o] { return o->localPosition.y; }, [o](float y) { o->localPosition.y = y; }, end,
          duration)
      .SetTarget(o);
}

TweenHandle TweenWorldPosition(TweenManager& tweens, SceneObject& object, Vec3 end,
                               float duration) {
  SceneObject* o = &object;
  return tweens
      .To([o] { return o->WorldPosition(); }, [o](Vec3 v) { o->SetWorldPosition(v); }, end,
          duration)
      .SetTarget(o);
}

TweenHandle TweenWorldMoveX(TweenManager& tweens, SceneObject& object, float end, float duration) {
  SceneObject* o = &object;
  return tweens
      .To([o] { return o->WorldPosition().x; },
          [o](float x) {
            // Read afresh on each update to keep y and z as others have moved them: at (2, 5, 0),
            // an x of 3 gives (3, 5, 0).
            Vec3 p = o->WorldPosition();
            p.x = x;
            o->SetWorldPosition(p);
          },
          end, duration)
      .SetTarget(o);
}

TweenHandle TweenWorldMoveY(TweenManager& tweens, SceneObject& object, float end, float duration) {
  SceneObject* o = &object;
  return tweens
      .To([o] { return o->WorldPosition().y; },
          [o](float y) {
            Vec3 p = o->WorldPosition();
            p.y = y;
            o->SetWorldPosition(p);
          },
          end, duration)
      .SetTarget(o);
}

// The swing is an offset from the scale found when the punch starts, so one started in mid-swing
// of another comes to rest at that passing scale.
TweenHandle PunchLocalScale(TweenManager& tweens, SceneObject& object, Vec3 punch, float duration,
                            int vibrato, float elasticity) {
  SceneObject* o = &object;
  return tweens
      .Punch([o] { return o->localScale; }, [o](Vec3 v) { o->localScale = v; }, punch, duration,
             vibrato, elasticity)
      .SetTarget(o);
}

}  // namespace engine
