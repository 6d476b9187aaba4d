/*
 * Plays the listed tweens one by one in a coroutine, with a 0.1 s pause after each. Run gets a
 * callback that sets stepDone_, and Play waits on that flag before it takes the next entry.
 */
#include "game/screens/dw_animation.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"

void DWAnimation::Start() {
  if (!dWAnimtionTypes.empty()) StartCoroutine(Play());
}

engine::Task DWAnimation::Play() {
  for (auto& dWAnimtionType : dWAnimtionTypes) {
    // The tweens are bound to this object, so the callback never outlives the component.
    stepDone_ = false;
    // The flag is cleared before this call because Run may call back at once, as it does without a
    // tween manager. Clearing it afterwards would leave the wait below stuck.
    Run(dWAnimtionType, [this] { stepDone_ = true; });
    const engine::WaitUntil finished{[this] { return stepDone_; }};
    co_await finished;
    co_await engine::WaitSeconds{0.1};
  }
}

void DWAnimation::Run(DWAnimtionType type, std::function<void()> done) {
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  engine::SceneObject& self = Object();
  if (!tweens) {
    done();
    return;
  }
  switch (type) {
    case DWAnimtionType::Scale: {
      // Read before the scale is zeroed, as the second tween returns to it. A scale of 1 drops to
      // 0, grows to 1.2 in 0.5 s and settles at 1 in 0.3 s.
      originalScale_ = self.localScale;
      toScale_ = originalScale_ * 1.2f;
      self.localScale = engine::Vec3::Zero();
      engine::KillTweens(*tweens, self);
      tweens->CreateSequence()
          .Append(engine::TweenLocalScale(*tweens, self, toScale_, 0.5f)
                      .SetEase(engine::Ease::InOutSine))
          .Append(engine::TweenLocalScale(*tweens, self, originalScale_, 0.3f)
                      .SetEase(engine::Ease::OutBounce))
          .SetTarget(&self)
          .OnComplete(std::move(done));
      return;
    }
    // Pulses between fixed scales of 1.1 and 0.9, whatever scale the element had. The callback is
    // dropped, so Play stays waiting here.
    case DWAnimtionType::LoopScale:
      tweens->CreateSequence()
          .Append(engine::TweenLocalScale(*tweens, self, engine::Vec3::One() * 1.1f, 0.5f)
                      .SetEase(engine::Ease::InOutSine))
          .Append(engine::TweenLocalScale(*tweens, self, engine::Vec3::One() * 0.9f, 0.5f)
                      .SetEase(engine::Ease::InOutSine))
          .SetLoops(-1)
          .SetTarget(&self);
      return;
    case DWAnimtionType::LoopHorizontal:
      // The limits are taken once, so a repeated entry swings about the first position and not
      // about wherever the last swing left it. A y of 3 gives 3.5 and 2.5.
      if (!swingYTaken_) {
        swingYTaken_ = true;
        maxY_ = self.WorldPosition().y + 0.5f;
        minY_ = self.WorldPosition().y - 0.5f;
      }
      tweens->CreateSequence()
          .Append(engine::TweenWorldMoveY(*tweens, self, maxY_, 1).SetEase(engine::Ease::InOutSine))
          .Append(engine::TweenWorldMoveY(*tweens, self, minY_, 1).SetEase(engine::Ease::InOutSine))
          .SetLoops(-1)
          .SetTarget(&self);
      return;
    case DWAnimtionType::LoopVertical:
      if (!swingXTaken_) {
        swingXTaken_ = true;
        maxX_ = self.WorldPosition().x + 0.5f;
        minX_ = self.WorldPosition().x - 0.5f;
      }
      tweens->CreateSequence()
          .Append(engine::TweenWorldMoveX(*tweens, self, maxX_, 1).SetEase(engine::Ease::InOutSine))
          .Append(engine::TweenWorldMoveX(*tweens, self, minX_, 1).SetEase(engine::Ease::InOutSine))
          .SetLoops(-1)
          .SetTarget(&self);
      return;
    case DWAnimtionType::MoveVerticalToCenter:
      // Moves along x to the parent's origin in 2 s, from either side.
      engine::TweenLocalMoveX(*tweens, self, 0, 2).OnComplete(std::move(done));
      return;
  }
  // Reached only by a value that matches no case; reporting it done lets Play go on.
  done();
}
