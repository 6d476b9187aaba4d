// Shortcuts for the tweens game code makes most: a scene object's local scale, local or world
// position. Each is bound to the object (SetTarget), so it dies when the object is destroyed
// and KillTweens(object) stops it. Main thread only.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"

namespace engine {

TweenHandle TweenLocalScale(TweenManager& tweens, SceneObject& object, Vec3 end, float duration);
TweenHandle TweenLocalMoveX(TweenManager& tweens, SceneObject& object, float end, float duration);
TweenHandle TweenLocalMoveY(TweenManager& tweens, SceneObject& object, float end, float duration);
TweenHandle TweenWorldPosition(TweenManager& tweens, SceneObject& object, Vec3 end, float duration);
TweenHandle TweenWorldMoveX(TweenManager& tweens, SceneObject& object, float end, float duration);
TweenHandle TweenWorldMoveY(TweenManager& tweens, SceneObject& object, float end, float duration);
TweenHandle PunchLocalScale(TweenManager& tweens, SceneObject& object, Vec3 punch, float duration,
                            int vibrato = 10, float elasticity = 1.0f);

// Kills the tweens bound to the object; returns how many.
inline int KillTweens(TweenManager& tweens, const SceneObject& object, bool complete = false) {
  return tweens.KillTarget(&object, complete);
}

}  // namespace engine
