// The tween manager: tweens of floats, vectors and colours through getter/setter pairs,
// punches, delayed calls and sequences, advanced once per frame at the engine's tween phase
// in game time (scaled) or real time. Owned by the engine as a service; main thread only.
// Callbacks may start and kill tweens (their own included); tweens made during an update
// start moving in the next one.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace engine {

struct TweenStore;

class TweenManager final : public EngineService {
 public:
  // Listens to `engine`'s scene so tweens whose target is destroyed die with it.
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The start value is read through `getter` when the tween starts (after its delay); the
  // default ease is OutQuad.
  TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration);
  TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                 float duration);
  TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                 float duration);

  // Swings from the start value towards start + punch and back, `vibrato` swings per second,
  // damped to rest at the start value. `elasticity` in [0, 1] scales the swings to the other
  // side of the start (0: never past it).
  TweenHandle Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
                    float duration, int vibrato = 10, float elasticity = 1.0f);

  // Runs `action` once after `seconds` (game or real time). Killable like a tween.
  TweenHandle DelayedCall(float seconds, std::function<void()> action, bool realTime = false);

  [[nodiscard]] Sequence CreateSequence();

  // complete = true jumps to the end value and calls OnComplete; false never calls it. OnKill
  // runs either way. Stale handles are ignored.
  void Kill(const TweenHandle& handle, bool complete = false);
  // Every tween with this target (inside sequences too). Returns how many were killed.
  int KillTarget(const void* target, bool complete = false);
  void KillAll(bool complete = false);
  [[nodiscard]] bool IsActive(const TweenHandle& handle) const;
  // Live tweens with this target.
  [[nodiscard]] int CountTarget(const void* target) const;
  [[nodiscard]] int ActiveCount() const;

  // One update by hand (the engine calls it at FramePhase::Tweens with the clock's deltas).
  void Step(float deltaTime, float unscaledDeltaTime);

  void OnFramePhase(FramePhase phase) override;
  // Kills everything without completing: nothing may animate a scene being torn down.
  void OnShutdown() override;

 private:
  friend class TweenHandle;
  friend class Sequence;
  [[nodiscard]] TweenHandle MakeHandle(uint32_t index) const;

  Engine& engine_;
  int destroyListener_ = 0;
  // Shared with the handles' weak pointers, so a handle outliving the manager is inert.
  std::shared_ptr<TweenStore> store_;
};

}  // namespace engine
